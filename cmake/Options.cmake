# Compiler settings for the program's own targets (third-party code keeps its own).
add_library(rigmeter_options INTERFACE)
target_compile_options(rigmeter_options INTERFACE -Wall -Wextra -Werror)
target_include_directories(rigmeter_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

if(WIN32)
    target_compile_definitions(rigmeter_options INTERFACE
        UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 WINVER=0x0601)
    # One self-contained exe: no libgcc, libstdc++ or winpthread DLLs beside it.
    target_link_options(rigmeter_options INTERFACE -static -static-libgcc -static-libstdc++)
elseif(RIGMETER_SANITIZE)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_compile_options(rigmeter_options INTERFACE ${sanitizers})
    target_link_options(rigmeter_options INTERFACE ${sanitizers})
endif()

# Tests run natively, or under Wine as CTest's cross-compiling emulator.
# WINDOWS marks tests that need the Win32 build; they are left out of the native one.
function(rigmeter_add_test name)
    cmake_parse_arguments(arg "WINDOWS" "" "SOURCES;LIBS" ${ARGN})
    if(arg_WINDOWS AND NOT WIN32)
        return()
    endif()
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBS} rigmeter_gtest rigmeter_options)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()
