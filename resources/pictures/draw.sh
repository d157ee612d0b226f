#!/usr/bin/env bash
# Draws the program's pictures with ImageMagick: the five verdict faces (84 x 84, flat round
# faces on a transparent ground) and the error sign (37 x 35, a red disc with a white cross).
# Run it from anywhere; it rewrites the PNG files beside it.
set -euo pipefail
cd "$(dirname "$0")"

# face NAME FILL OUTLINE FEATURES...: a disc with an outline; the features are drawn in dark ink.
face() {
    local name=$1 fill=$2 outline=$3
    shift 3
    convert -size 84x84 xc:none \
        -fill "$fill" -stroke "$outline" -strokewidth 3 -draw "circle 42,42 42,4" \
        -fill none -stroke '#3a2a1a' -strokewidth 1.5 "$@" \
        -define png:color-type=6 -define png:exclude-chunks=date,time "PNG32:$name"
}

# A thick arc of an ellipse: centre, radii, start and end angle (degrees, clockwise from
# three o'clock). ImageMagick 6 fills the chord of curves drawn with wide strokes, so the arc is
# laid down as thin strokes side by side.
arc() {
    local cx=$1 cy=$2 rx=$3 ry=$4 from=$5 to=$6 offset
    for offset in -1.5 -0.75 0 0.75 1.5; do
        printf '%s\n' -draw "ellipse $cx,$(awk "BEGIN { print $cy + $offset }") $rx,$ry $from,$to"
    done
}

# Open eyes: two dark dots.
eyes=(-fill '#3a2a1a' -stroke none -draw "circle 30,33 30,28" -draw "circle 54,33 54,28" -fill none -stroke '#3a2a1a')

# Excellent: green, a broad open grin.
face face_excellent.png '#3fae49' '#2b7f33' "${eyes[@]}" \
    -fill '#ffffff' -stroke '#3a2a1a' -draw "path 'M 22,48 Q 42,76 62,48 Z'"
# Good: light green, closed eyes (two arcs) and a smile.
mapfile -t closedEyes < <(arc 30 36 7 6 200 340; arc 54 36 7 6 200 340)
mapfile -t smile < <(arc 42 46 17 12 25 155)
face face_good.png '#9ad35a' '#6f9e3a' "${closedEyes[@]}" "${smile[@]}"
# Ok: yellow, a slight smile.
mapfile -t slight < <(arc 42 38 15 18 60 120)
face face_ok.png '#f5d33b' '#c9a825' "${eyes[@]}" "${slight[@]}"
# Poor: orange, a slanted mouth.
face face_poor.png '#f39a2b' '#c4761a' "${eyes[@]}" -strokewidth 4 -draw "line 28,60 56,52"
# Not ok: red, a frown.
mapfile -t frown < <(arc 42 66 15 11 205 335)
face face_notok.png '#e2403a' '#a82a25' "${eyes[@]}" "${frown[@]}"

# The error sign: a red disc with a white diagonal cross.
convert -size 37x35 xc:none \
    -fill '#d9302c' -stroke '#9c1f1c' -strokewidth 1 -draw "circle 18,17 18,1" \
    -stroke '#ffffff' -strokewidth 4 -draw "line 12,11 24,23" -draw "line 24,11 12,23" \
    -define png:color-type=6 -define png:exclude-chunks=date,time "PNG32:error_sign.png"
