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
# WINDOW marks Win32 tests that open the program's real windows: they get the window-test
# support, the program's resources (pictures, string table) and its folder of helpers.
# FAKE_SEAMS adds the fakes of the information seams (system, assessment store, security centre).
function(rigmeter_add_test name)
    cmake_parse_arguments(arg "WINDOWS;WINDOW;FAKE_SEAMS" "" "SOURCES;LIBS" ${ARGN})
    if((arg_WINDOWS OR arg_WINDOW) AND NOT WIN32)
        return()
    endif()
    set(sources ${arg_SOURCES})
    if(arg_WINDOW)
        list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/app/win32_test_support.cpp
             ${PROJECT_SOURCE_DIR}/resources/rigmeter.rc)
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${arg_LIBS} rigmeter_gtest rigmeter_options)
    if(arg_WINDOW)
        target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/resources ${PROJECT_SOURCE_DIR}/tests/app)
    endif()
    if(arg_FAKE_SEAMS)
        target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/pcinfo
                                                   ${PROJECT_SOURCE_DIR}/tests/security)
        target_compile_definitions(${name} PRIVATE RIGMETER_FIXTURE_DIR="${PROJECT_SOURCE_DIR}/tests/pcinfo/fixtures")
    endif()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()
