# The one place that says how a test executable is built.
include(GoogleTest)

add_library(pdv_test_support INTERFACE)
target_include_directories(pdv_test_support INTERFACE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(pdv_test_support INTERFACE Qt6::Gui QCoro6::Core GTest::gtest GTest::gmock)

# The one main, compiled once for every test executable; it also hosts the test executables' shared
# precompiled header (see PdvWarnings.cmake for why it is shared).
add_library(pdv_test_main OBJECT ${PROJECT_SOURCE_DIR}/tests/support/gtest_qt_main.cpp
                                 ${PROJECT_SOURCE_DIR}/tests/support/skip_allowlist_path.cpp)
target_link_libraries(pdv_test_main PUBLIC pdv_test_support pdv_shared)
target_precompile_headers(pdv_test_main PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/test_pch.h)
# The tests that may skip, and where: any other skip fails its run. The path is given to one file that
# skips the shared precompiled header, which a definition of the whole target would change.
set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/support/skip_allowlist_path.cpp PROPERTIES
                            COMPILE_DEFINITIONS PDV_SKIP_ALLOWLIST="${PROJECT_SOURCE_DIR}/tests/skip_allowlist.txt"
                            SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
# The media module, loaded at a first sound or camera, lies beside the terminal; the tests look for it there.
# The loopback back office reads the schema the build writes: the main hands its folder to the peers.
set(main_definitions PDV_MEDIA_MODULE_DIR="${PROJECT_BINARY_DIR}/src/app"
                     PDV_BACKOFFICE_SCHEMA_DIR="${PDV_BACKOFFICE_SCHEMA_DIR}")
set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/support/gtest_qt_main.cpp PROPERTIES
    COMPILE_DEFINITIONS "${main_definitions}")
add_dependencies(pdv_test_main pdv_media pdv_backoffice_schema_files)
pdv_set_warnings(pdv_test_main)
pdv_set_unity(pdv_test_main)

# Before any test: the test peers' packages are there (the dev preset installs them), or the run fails
# saying what is missing instead of skipping every test that needs a peer.
add_test(NAME TestPeers.installed COMMAND ${PROJECT_SOURCE_DIR}/scripts/test-peers.sh)
set_tests_properties(TestPeers.installed PROPERTIES FIXTURES_SETUP pdv_test_peers TIMEOUT 600)

function(pdv_add_test name)
    cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
    add_executable(${name} ${T_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${T_LIBS} pdv_test_main)
    target_precompile_headers(${name} REUSE_FROM pdv_test_main)
    pdv_set_warnings(${name})
    pdv_set_unity(${name})
    # The loopback back office reads the schema the build writes.
    add_dependencies(${name} pdv_backoffice_schema_files)
    # The time zone, the platform and the sanitizer options are set by the test main itself: a list given
    # here would reach CTest cut at its first entry.
    # Listing the tests starts Qt under the sanitizers: slow on a loaded 2-core machine.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" FIXTURES_REQUIRED pdv_test_peers)
endfunction()

# Runs one test of a test executable once more with the real credential store, in a private D-Bus session
# with a keyring of its own. A keyring that won't start fails it, saying what is missing: it never skips.
function(pdv_add_keyring_test name target filter)
    add_test(NAME ${name}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/integration/keyring/with_keyring.sh
                     $<TARGET_FILE:${target}> --gtest_filter=${filter})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                         FIXTURES_REQUIRED pdv_test_peers)
endfunction()

# The skip guard itself: a probe whose tests only skip, against an allow-list of its own.
add_executable(pdv_skip_guard_probe ${PROJECT_SOURCE_DIR}/tests/support/skip_guard_probe.cpp)
target_link_libraries(pdv_skip_guard_probe PRIVATE pdv_test_main)
pdv_set_warnings(pdv_skip_guard_probe)
set(probe_env "QT_QPA_PLATFORM=offscreen;PDV_SKIP_ALLOWLIST=${PROJECT_SOURCE_DIR}/tests/data/skip_allowlist_probe.txt")
foreach(probe Probe.offTheList Probe.listedForWindows)
    add_test(NAME SkipGuard.${probe}FailsTheRun COMMAND pdv_skip_guard_probe --gtest_filter=${probe})
    set_tests_properties(SkipGuard.${probe}FailsTheRun PROPERTIES ENVIRONMENT "${probe_env}"
                         PASS_REGULAR_EXPRESSION "\\[  FAILED  \\] ${probe} ")
endforeach()
add_test(NAME SkipGuard.listedSkipsWhereTheirConditionHoldsPass COMMAND pdv_skip_guard_probe
         --gtest_filter=Probe.listedOutsideTheKeyringSession:Instances/ByPattern.*)
set_tests_properties(SkipGuard.listedSkipsWhereTheirConditionHoldsPass PROPERTIES ENVIRONMENT "${probe_env}"
                     FAIL_REGULAR_EXPRESSION "FAILED")
# A disabled test off the list fails whatever its executable runs; a listed one runs when asked for by name,
# as a parent process asks for its child.
add_test(NAME SkipGuard.anUnlistedDisabledTestFailsTheRun COMMAND pdv_skip_guard_probe --gtest_filter=Probe.passes)
set_tests_properties(SkipGuard.anUnlistedDisabledTestFailsTheRun PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PDV_SKIP_ALLOWLIST=${PROJECT_SOURCE_DIR}/tests/data/skip_allowlist_probe_disabled.txt"
    WILL_FAIL TRUE)
add_test(NAME SkipGuard.anUnlistedDisabledTestIsNamed COMMAND pdv_skip_guard_probe --gtest_filter=Probe.passes)
set_tests_properties(SkipGuard.anUnlistedDisabledTestIsNamed PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PDV_SKIP_ALLOWLIST=${PROJECT_SOURCE_DIR}/tests/data/skip_allowlist_probe_disabled.txt"
    PASS_REGULAR_EXPRESSION "Probe\\.DISABLED_offTheList is disabled and the allow-list")
add_test(NAME SkipGuard.listedDisabledTestsRunWhenAskedFor COMMAND pdv_skip_guard_probe
         --gtest_also_run_disabled_tests --gtest_filter=Probe.passes:Probe.DISABLED_*)
set_tests_properties(SkipGuard.listedDisabledTestsRunWhenAskedFor PROPERTIES ENVIRONMENT "${probe_env}"
                     FAIL_REGULAR_EXPRESSION "FAILED")
