# Helpers that keep CMake out of everyday work: an area is a folder whose
# sources are picked up by glob, so adding a file needs no CMake edit.

set(ORVEX_AREAS "" CACHE INTERNAL "")

# Unity batches of even cost for the test programs: a folder's tests are cut
# into batches of about ORVEX_UNITY_BUDGET bytes of source each, as even as
# the files allow. Batches of 16 files ran past two minutes under the
# sanitizers and the longest of them bounded the build's wall time; batches
# by size keep every one near the engine's longest (about 25 s alone). Each
# batch also pays for what every test instantiates (the test framework, the
# shared header's templates): 360 KB batches compile a tenth cheaper than
# 180 KB ones, and since the test sources compile beside the engine's, none
# of them waits at the end. The batch names are numbers, so a source two
# programs share (the test entry point) joins each one's first batch. (The
# engine's batches cost by the headers their layer brings, not by size: they
# keep CMake's batches of 16.)
set(ORVEX_UNITY_BUDGET 360000 CACHE STRING "Test unity batch size (bytes of source, plus a share per file)")
set(ORVEX_UNITY_FILE_COST 1000 CACHE STRING "What one test source adds to its unity batch beyond its size (bytes)")
function(orvex_unity_batches target)
  get_target_property(srcs ${target} SOURCES)
  set(costs "")
  set(total 0)
  foreach(src ${srcs})
    file(SIZE ${src} size)
    math(EXPR cost "${size} + ${ORVEX_UNITY_FILE_COST}")
    list(APPEND costs ${cost})
    math(EXPR total "${total} + ${cost}")
  endforeach()
  math(EXPR batches "(${total} + ${ORVEX_UNITY_BUDGET} - 1) / ${ORVEX_UNITY_BUDGET}")
  set(done 0)
  set(index 0)
  foreach(src ${srcs})
    list(GET costs ${index} cost)
    # The batch whose share of the total this source's middle falls in.
    math(EXPR batch "(${done} + ${cost} / 2) * ${batches} / ${total}")
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${batch})
    math(EXPR done "${done} + ${cost}")
    math(EXPR index "${index} + 1")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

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
# In a build of the tests the areas are linked once, into one shared engine
# library that every program of the build loads (ORVEX_SHARED_ENGINE): a
# sanitized engine is hundreds of megabytes, and linking it into each of the
# test programs was most of the build's time and folder. The game's own
# builds link it statically.
function(orvex_link_engine target)
  set(thirdparty PkgConfig::PCRE2 PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::TURBOJPEG PkgConfig::UNIBREAK
      PkgConfig::VORBISFILE PkgConfig::THEORADEC PkgConfig::VPX OrvexWebm ${CMAKE_DL_LIBS} Threads::Threads)
  set(libs "")
  foreach(a ${ORVEX_AREAS})
    list(APPEND libs "$<LINK_LIBRARY:WHOLE_ARCHIVE,${a}>")
  endforeach()
  if(ORVEX_SHARED_ENGINE)
    if(NOT TARGET orvex_shared)
      # Made at the first program, when every area exists.
      add_library(orvex_shared SHARED ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
      # The engine's calls to its own functions go straight to them, not
      # through the program's symbol table (about a tenth of the tests'
      # processor time at -O0); its data (registries, function-local
      # statics) stays one object for the library and the program alike.
      target_link_options(orvex_shared PRIVATE -Wl,-Bsymbolic-functions)
      # The areas stay private: a program that also linked them would hold
      # a second copy of every class and registration.
      target_link_libraries(orvex_shared PRIVATE ${libs} ${thirdparty})
    endif()
    set(libs orvex_shared)
  endif()
  # The libraries the areas call are linked here too, for the include paths
  # and for programs (tests) that call them themselves.
  target_link_libraries(${target} PRIVATE ${libs} ${thirdparty})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# What a test program's sources are compiled with beyond their own folder's:
# the precompiled header's target takes the same, or the header is refused.
function(orvex_test_compile_like_programs target)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Without its timestamp, clang's header is the same file in every build,
    # which ccache needs to reuse what it compiled.
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    # The test framework's own code (its assertions, printers and matchers,
    # inlined into every test) is not what the sanitizers are there to
    # check: left uninstrumented, the tests compile about a tenth faster.
    # The engine's code, inline or not, is checked wherever it is compiled.
    if(ORVEX_SANITIZE)
      target_compile_options(${target} PRIVATE -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/cmake/TestFrameworkUnchecked.txt)
    endif()
  endif()
endfunction()

# One GoogleTest program per source folder, built from tests/<dir>/*.cpp.
# orvex_tests(<folder> [SHARDS n] [COST seconds]): one test program for the
# folder's sources. A long program is split into n ctest entries, each
# running its share of the cases (the test framework's sharding), so that
# they run side by side and none comes near the per-test time limit. COST,
# about what an entry takes, makes the long ones start first.
function(orvex_tests dir)
  cmake_parse_arguments(ARG "" "SHARDS;COST" "" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${dir}")
  # The shared entry (tests/TestMain.cpp) runs the programs unpaced.
  add_executable(${name} ${srcs})
  orvex_unity_batches(${name})
  target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/TestMain.cpp PROPERTIES UNITY_GROUP 0)
  orvex_link_engine(${name})
  orvex_test_compile_like_programs(${name})
  # The tests' data in the source tree, found from whatever folder the
  # program runs in (the precompiled header below is made with it too).
  target_compile_definitions(${name} PRIVATE ORVEX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  # The headers most test sources include are parsed once, by a target of
  # their own that compiles nothing else: a program reusing another's header
  # waits for that whole program, linked, and so every test source waited for
  # the engine's libraries; now they compile side by side with them.
  if(ORVEX_PCH)
    if(NOT TARGET orvex_test_pch)
      add_library(orvex_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
      # Compiled as a program's sources are (position-independent code for
      # an executable, not for a library), or the header would not match.
      set_target_properties(orvex_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      if(CMAKE_POSITION_INDEPENDENT_CODE)
        target_compile_options(orvex_test_pch PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
      endif()
      orvex_link_engine(orvex_test_pch)
      orvex_test_compile_like_programs(orvex_test_pch)
      target_compile_definitions(orvex_test_pch PRIVATE ORVEX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
      target_precompile_headers(orvex_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/tests/CommonHeaders.h)
    endif()
    target_precompile_headers(${name} REUSE_FROM orvex_test_pch)
  endif()
  # The sanitizers' records hold millions of pointers, each a relocation in a
  # position-independent program: fixed-address test programs are a quarter
  # smaller and link in half the time. (ThreadSanitizer keeps the default.)
  if(ORVEX_SANITIZE AND NOT ORVEX_SHARED_ENGINE)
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
    # ctest starts the costliest entries first; the measured costs of an
    # earlier run (Testing/Temporary) replace these, but a fresh build has
    # none, and a long entry started last would hold up the end.
    if(ARG_COST)
      set_tests_properties(${entry} PROPERTIES COST ${ARG_COST})
    endif()
  endforeach()
endfunction()

# orvex_test_plays_demo(<test program>): the tests play copies of the build's
# demo install, written before the test program is linked (so every test
# program and share starts from the same packages without generating its
# own), and may run the generator themselves.
function(orvex_test_plays_demo test)
  target_compile_definitions(${test} PRIVATE ORVEX_DEMOGEN="$<TARGET_FILE:orvex_demogen>"
                             ORVEX_DEMO_DIR="${CMAKE_SOURCE_DIR}/demo" ORVEX_DEMO_INSTALL="${ORVEX_INSTALL_DIR}")
  set_property(TARGET ${test} APPEND PROPERTY LINK_DEPENDS ${ORVEX_INSTALL_DIR}/Game.lrq)
endfunction()

# orvex_test_runs(<test program> <program>): the tests run <program>, which
# is made before the test program is linked. (A target dependency would also
# hold back the compilation of the tests until the program is linked.)
function(orvex_test_runs test program)
  set_property(TARGET ${test} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${program}>)
endfunction()
