# Included by tests/CMakeLists.txt when present.

# The desktop services' tests live with the other platform tests and need the desktop library.
if(TARGET mediplume_host_services AND TARGET engine_tests)
  target_link_libraries(engine_tests PRIVATE mediplume_host_services)
  target_compile_definitions(engine_tests PRIVATE MEDIPLUME_HAVE_HOST_SERVICES=1)
endif()

# The store crash test: a helper that writes the store in a loop, killed at many moments.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/store_crash/helper.cpp)
  add_executable(store_crash_helper ${CMAKE_CURRENT_SOURCE_DIR}/store_crash/helper.cpp)
  target_link_libraries(store_crash_helper PRIVATE mediplume_warnings engine)
  add_executable(store_crash_tests ${CMAKE_CURRENT_SOURCE_DIR}/store_crash/store_crash_test.cpp)
  target_link_libraries(store_crash_tests PRIVATE mediplume_warnings engine GTest::gtest GTest::gtest_main)
  target_compile_definitions(store_crash_tests PRIVATE
    STORE_CRASH_HELPER="$<TARGET_FILE:store_crash_helper>")
  add_dependencies(store_crash_tests store_crash_helper)
  gtest_discover_tests(store_crash_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endif()

# The generated placeholder asset pack: every named asset is there, decodes, and fits the hit tests.
if(TARGET assetpack)
  pkg_check_modules(ASSETS_SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
  mediplume_test_folder(assets engine assetpack_manifest Freetype::Freetype PkgConfig::ASSETS_SDL2_MIXER)
  if(TARGET assets_tests)
    add_dependencies(assets_tests assetpack)
    target_compile_definitions(assets_tests PRIVATE
      MEDIPLUME_ASSET_PACK_DIR="${MEDIPLUME_ASSET_PACK_DIR}"
      MEDIPLUME_ASSET_MANIFEST="${MEDIPLUME_ASSET_MANIFEST}"
      MEDIPLUME_LABELLED_PACK_DIR="${MEDIPLUME_LABELLED_PACK_DIR}"
      MEDIPLUME_ASSET_NAMES="${CMAKE_SOURCE_DIR}/tools/assetpack/asset-names.txt")
  endif()
endif()

# The game's scenes, driven like a finger. Hit tests need the pictures' sizes, so the tests read the
# generated asset pack from the build tree.
if(TARGET mediplume_game)
  mediplume_test_folder(game mediplume_game)
  if(TARGET game_tests)
    target_compile_definitions(game_tests PRIVATE MEDIPLUME_ASSETS_DIR="${CMAKE_BINARY_DIR}/assets")
    if(TARGET assetpack)
      add_dependencies(game_tests assetpack)
    endif()
  endif()
endif()

# The Android host's JNI code against a real Java VM (one per test program, as a process can make
# only one). The VM takes SIGSEGV for its own use and keeps memory it never frees, so under the
# sanitizers the address sanitizer leaves that signal alone and the leak checker is off for it.
if(TARGET mediplume_android_jni)
  find_package(Java COMPONENTS Development)
  set(android_classes ${CMAKE_CURRENT_BINARY_DIR}/android_classes)
  set(android_java ${CMAKE_CURRENT_SOURCE_DIR}/android/java/com/mediplume/test/TestActivity.java)
  add_custom_command(
    OUTPUT ${android_classes}/com/mediplume/test/TestActivity.class
    COMMAND ${Java_JAVAC_EXECUTABLE} -d ${android_classes} ${android_java}
    DEPENDS ${android_java}
    COMMENT "Compiling the test activity")
  add_custom_target(android_test_classes DEPENDS ${android_classes}/com/mediplume/test/TestActivity.class)
  file(GLOB android_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/android/*.cpp)
  add_executable(android_tests ${android_test_sources})
  target_link_libraries(android_tests PRIVATE
    mediplume_warnings mediplume_android_jni ${MEDIPLUME_JVM_LIBRARY} GTest::gtest GTest::gtest_main)
  add_dependencies(android_tests android_test_classes)
  target_compile_definitions(android_tests PRIVATE MEDIPLUME_TEST_CLASSES="${android_classes}")
  get_filename_component(jvm_dir ${MEDIPLUME_JVM_LIBRARY} DIRECTORY)
  set_target_properties(android_tests PROPERTIES BUILD_RPATH ${jvm_dir})
  set(android_test_properties TIMEOUT 600)
  if(MEDIPLUME_SANITIZE)
    list(APPEND android_test_properties ENVIRONMENT "ASAN_OPTIONS=handle_segv=0:detect_leaks=0:abort_on_error=1")
  endif()
  gtest_discover_tests(android_tests DISCOVERY_TIMEOUT 60 PROPERTIES ${android_test_properties})
endif()

# The desktop host: scripts, options, host calls and dumps, and runs of the mediplume program itself.
if(TARGET mediplume_cli AND TARGET mediplume_host_services)
  mediplume_test_folder(desktop mediplume_cli mediplume_host_services engine)
  if(TARGET desktop_tests AND TARGET mediplume)
    add_dependencies(desktop_tests mediplume)
    target_compile_definitions(desktop_tests PRIVATE MEDIPLUME_PROGRAM="$<TARGET_FILE:mediplume>")
    if(TARGET mediplume_autoplay)
      target_compile_definitions(desktop_tests PRIVATE MEDIPLUME_HAVE_AUTOPLAY=1)
    endif()
  endif()
endif()

# The autoplay player: in this process on the game, and through the mediplume program's --autoplay.
if(TARGET mediplume_autoplay AND TARGET mediplume)
  mediplume_test_folder(autoplay mediplume_autoplay)
  if(TARGET autoplay_tests)
    add_dependencies(autoplay_tests mediplume)
    target_sources(autoplay_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/desktop/Program.cpp)
    target_compile_definitions(autoplay_tests PRIVATE
      MEDIPLUME_PROGRAM="$<TARGET_FILE:mediplume>" MEDIPLUME_ASSETS_DIR="${CMAKE_BINARY_DIR}/assets")
    if(MEDIPLUME_SANITIZE)
      target_compile_definitions(autoplay_tests PRIVATE MEDIPLUME_SANITIZED=1)
    endif()
    if(TARGET assetpack)
      add_dependencies(autoplay_tests assetpack)
    endif()
  endif()
endif()
