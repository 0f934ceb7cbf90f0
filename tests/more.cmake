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
      MEDIPLUME_ASSET_NAMES="${CMAKE_SOURCE_DIR}/tools/assetpack/asset-names.txt")
  endif()
endif()
