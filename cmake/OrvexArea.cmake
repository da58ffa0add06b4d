# Helpers that keep CMake out of everyday work: an area is a folder whose
# sources are picked up by glob, so adding a file needs no CMake edit.

set(ORVEX_AREAS "" CACHE INTERNAL "")

function(orvex_area name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  # A program's entry point (Main.cpp) belongs to the program, not the library.
  list(FILTER srcs EXCLUDE REGEX "/Main\\.cpp$")
  if(NOT srcs)
    # An area with no sources yet still exists as a target.
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Threads::Threads)
  set(ORVEX_AREAS ${ORVEX_AREAS} ${name} CACHE INTERNAL "")
endfunction()

# Third-party libraries each area calls; found once, attached where used.
function(orvex_finish_areas)
  pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
  pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
  target_link_libraries(orvex_engine PUBLIC PkgConfig::PCRE2)
  target_link_libraries(orvex_files PUBLIC PkgConfig::TURBOJPEG)
  target_link_libraries(orvex_shim PUBLIC PkgConfig::SDL2)
  target_link_libraries(orvex_graphics PUBLIC PkgConfig::FREETYPE)
  # Line breaking of label texts.
  pkg_check_modules(UNIBREAK REQUIRED IMPORTED_TARGET libunibreak)
  target_link_libraries(orvex_widgets PUBLIC PkgConfig::UNIBREAK)
  # Ogg Vorbis decoding.
  pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
  target_link_libraries(orvex_audio PUBLIC PkgConfig::VORBISFILE)
  # Ogg Theora movies.
  pkg_check_modules(THEORADEC REQUIRED IMPORTED_TARGET ogg theoradec)
  target_link_libraries(orvex_video PUBLIC PkgConfig::THEORADEC)
  # WebM movies: VP8 through libvpx; the container through libwebm's
  # parser, whose Debian package ships no pkg-config file.
  pkg_check_modules(VPX REQUIRED IMPORTED_TARGET vpx)
  find_path(WEBM_INCLUDE_DIR webm/webm_parser.h)
  find_library(WEBM_LIBRARY webm)
  if(NOT WEBM_INCLUDE_DIR OR NOT WEBM_LIBRARY)
    message(FATAL_ERROR "libwebm not found (webm/webm_parser.h, libwebm): install libwebm-dev (scripts/install-deps)")
  endif()
  add_library(OrvexWebm UNKNOWN IMPORTED GLOBAL)
  set_target_properties(OrvexWebm PROPERTIES IMPORTED_LOCATION ${WEBM_LIBRARY}
                        INTERFACE_INCLUDE_DIRECTORIES ${WEBM_INCLUDE_DIR})
  target_link_libraries(orvex_video PUBLIC PkgConfig::VPX OrvexWebm)
endfunction()

# Programs link every area whole: static registrations must never be dropped.
function(orvex_link_engine target)
  set(libs "")
  foreach(a ${ORVEX_AREAS})
    list(APPEND libs "$<LINK_LIBRARY:WHOLE_ARCHIVE,${a}>")
  endforeach()
  target_link_libraries(${target} PRIVATE ${libs} PkgConfig::PCRE2 PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::TURBOJPEG PkgConfig::UNIBREAK PkgConfig::VORBISFILE PkgConfig::THEORADEC PkgConfig::VPX OrvexWebm ${CMAKE_DL_LIBS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# One GoogleTest program per source folder, built from tests/<dir>/*.cpp.
# orvex_tests(<folder> [SHARDS n]): one test program for the folder's
# sources. A long program is split into n ctest entries, each running its
# share of the cases (the test framework's sharding), so that they run side
# by side and none comes near the per-test time limit.
function(orvex_tests dir)
  cmake_parse_arguments(ARG "" "SHARDS" "" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${dir}")
  # The shared entry (tests/TestMain.cpp) runs the programs unpaced.
  add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
  orvex_link_engine(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # The sanitizers' records hold millions of pointers, each a relocation in a
  # position-independent program: fixed-address test programs are a quarter
  # smaller and link in half the time. (ThreadSanitizer keeps the default.)
  if(ORVEX_SANITIZE)
    target_link_options(${name} PRIVATE -no-pie)
  endif()
  # One ctest entry per program (or per share of it): the suites are fast,
  # and starting one sanitized process per case would cost more than the
  # cases themselves.
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    if(ARG_SHARDS EQUAL 1)
      set(entry ${name})
      set(sharding "")
    else()
      set(entry ${name}_${shard})
      set(sharding "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};")
    endif()
    add_test(NAME ${entry} COMMAND ${name} --gtest_color=no
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    # Whatever a test writes into the user's folders (profiles, settings)
    # lands in a folder of the build, never in the home of whoever runs it.
    set(home ${CMAKE_BINARY_DIR}/test-home/${entry})
    file(MAKE_DIRECTORY ${home})
    set_tests_properties(${entry} PROPERTIES
                         ENVIRONMENT "${sharding}ORVEX_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;HOME=${home};XDG_DATA_HOME=${home}/.local/share;XDG_CONFIG_HOME=${home}/.config")
  endforeach()
endfunction()
