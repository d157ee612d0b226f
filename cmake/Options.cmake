# Compiler settings for the program's own targets (third-party code keeps its own).
add_library(rigmeter_options INTERFACE)
target_compile_options(rigmeter_options INTERFACE -Wall -Wextra -Werror)
target_include_directories(rigmeter_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

if(WIN32)
    target_compile_definitions(rigmeter_options INTERFACE
        UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 WINVER=0x0601)
    # One self-contained exe: no libgcc, libstdc++ or winpthread DLLs beside it.
    target_link_options(rigmeter_options INTERFACE -static -static-libgcc -static-libstdc++)
    # The same commit gives the same bytes from any folder on any day: file names that reach the
    # program (assertion texts of library headers) are written relative to the source, build
    # and library folders, and the linker leaves the PE time stamp at zero.
    target_compile_options(rigmeter_options INTERFACE
        $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>
        $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>
        $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${RIGMETER_DEPS_DIR}/=>)
    target_link_options(rigmeter_options INTERFACE -Wl,--no-insert-timestamp)
    # Each function and object in a section of its own, and the linker drops those nothing uses:
    # both exes must stay small enough to copy to many PCs.
    target_compile_options(rigmeter_options INTERFACE $<$<COMPILE_LANGUAGE:C,CXX>:-ffunction-sections -fdata-sections>)
    target_link_options(rigmeter_options INTERFACE -Wl,--gc-sections)
    # The resource scripts' version blocks take the project version from a generated header.
    configure_file(${PROJECT_SOURCE_DIR}/resources/version.h.in ${PROJECT_BINARY_DIR}/generated/rigmeter_version.h @ONLY)
    # So does the manifest's assembly identity.
    configure_file(${PROJECT_SOURCE_DIR}/resources/rigmeter.manifest.in ${PROJECT_BINARY_DIR}/generated/rigmeter.manifest
                   @ONLY)
    target_include_directories(rigmeter_options INTERFACE $<$<COMPILE_LANGUAGE:RC>:${PROJECT_BINARY_DIR}/generated>)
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
# WINDOWS and WINDOW tests run twice: on Wine's default Windows 7 and, as NAME_win10, on Windows 10
# (labels win7 and win10; `ctest -L win10` runs the second set alone).
# TIMEOUT: the seconds the whole test program may take, when it needs more than the usual 120.
function(rigmeter_add_test name)
    cmake_parse_arguments(arg "WINDOWS;WINDOW;FAKE_SEAMS" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 120)
    endif()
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
    set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    if(arg_WINDOWS OR arg_WINDOW)
        # Once more on a Wine that reports Windows 10 (a prefix of its own, see scripts/lib.sh), as
        # most PCs that run the program do; never at the same time as the first run, since both
        # may use the same files in the build folder.
        add_test(NAME ${name}_win10 COMMAND ${name} --gtest_color=no)
        set_tests_properties(${name} PROPERTIES LABELS "windows;win7" RESOURCE_LOCK ${name})
        set_tests_properties(${name}_win10 PROPERTIES TIMEOUT ${arg_TIMEOUT} LABELS "windows;win10" RESOURCE_LOCK ${name}
                                                      ENVIRONMENT RIGMETER_WINDOWS_VERSION=win10)
    endif()
endfunction()

# A check that reads back, with the real tools of this machine, the files test OF left in the build
# folder. It runs after OF and never during either run of a Win32 test: each run clears the folder
# it writes, so the check would find the files half made or gone.
function(rigmeter_add_output_check name)
    cmake_parse_arguments(arg "" "OF" "COMMAND" ${ARGN})
    add_test(NAME ${name} COMMAND ${arg_COMMAND})
    set_tests_properties(${arg_OF} PROPERTIES FIXTURES_SETUP ${arg_OF}_output)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${arg_OF}_output RESOURCE_LOCK ${arg_OF})
endfunction()
