#!/usr/bin/env python3
"""Checks rigmeter-cli results against docs/result.schema.json.

Usage: validate_result.py SCHEMA RESULT.json...   Exit 0 when every file is valid and pure ASCII,
1 with the reasons otherwise.
"""
import json
import sys

import jsonschema


def main() -> int:
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema, format_checker=jsonschema.FormatChecker())
    failed = False
    for path in sys.argv[2:]:
        with open(path, "rb") as f:
            raw = f.read()
        if any(byte > 0x7F for byte in raw):
            print(f"{path}: holds bytes outside ASCII", file=sys.stderr)
            failed = True
        for error in validator.iter_errors(json.loads(raw.decode("ascii", errors="replace"))):
            print(f"{path}: {error.json_path}: {error.message}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
