# Settings shared by every target of ours: strict warnings, coroutines, Qt's safer string casts.
function(nimbrel_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_USE_QSTRINGBUILDER)
endfunction()

# An area: the library nimbrel_<name> of every source in the current folder, and the areas it
# names. A file of an area may include the headers of its own area and of the areas it names,
# and those that they pass on, nothing else: scripts/check-layers reads these declarations and
# checks every include against them, and a circle between areas fails the configure.
#   nimbrel_area(<name> [SHARED] [USES <area>...] [PASSES <area>...] [PRIVATE <area>...])
# USES: areas whose headers its files include: linked publicly, since its own headers may
#   include theirs; the areas that name this one still name what they include themselves.
# PASSES: as USES, and the areas that name this one may include their headers too: this area's
#   interface is made of theirs.
# PRIVATE: areas whose headers only its sources include: linked privately, off the include path
#   of the areas that name this one.
# SHARED: a module of its own, loaded on use, instead of a static library.
# An area is named after its library, without the prefix nimbrel_. Its precompiled headers are
# reused from the library NIMBREL_AREA_PRECOMPILED_HEADERS_FROM when a parent folder sets it.
function(nimbrel_area name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SHARED" "" "USES;PASSES;PRIVATE")
  set(target nimbrel_${name})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(arg_SHARED)
    add_library(${target} SHARED ${sources})
  else()
    add_library(${target} STATIC ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  nimbrel_target_defaults(${target})
  set(public ${arg_USES} ${arg_PASSES})
  set(private ${arg_PRIVATE})
  list(TRANSFORM public PREPEND nimbrel_)
  list(TRANSFORM private PREPEND nimbrel_)
  target_link_libraries(${target} PUBLIC ${public} PRIVATE ${private})
  if(NIMBREL_AREA_PRECOMPILED_HEADERS_FROM AND NOT target STREQUAL NIMBREL_AREA_PRECOMPILED_HEADERS_FROM)
    target_precompile_headers(${target} REUSE_FROM ${NIMBREL_AREA_PRECOMPILED_HEADERS_FROM})
  else()
    target_precompile_headers(${target} PRIVATE <QString> <QList> <QHash> <QObject> <QByteArray> <functional>
      <optional>)
  endif()
endfunction()

# A GoogleTest executable of one area: every .cpp in the folder.
function(nimbrel_test target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  nimbrel_test_executable(${target} "${sources}" ${ARGN})
endfunction()

# A GoogleTest executable of the given sources.
function(nimbrel_test_executable target sources)
  add_executable(${target} ${sources})
  nimbrel_target_defaults(${target})
  target_link_libraries(${target} PRIVATE ${ARGN} nimbrel_testmain GTest::gtest GTest::gmock)
  # GoogleTest's and Qt's headers are most of a test file's compile time: parse them once.
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <QString> <QList> <QHash> <QObject> <QTest>
    <QSignalSpy> <QTemporaryDir> <QCoro/QCoroTask> <functional> <memory> <optional>)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# A GoogleTest executable of views: every .cpp in the folder, a main with a QApplication on
# the offscreen platform (unless another is asked for), the views and the model's test world.
function(nimbrel_ui_test target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  nimbrel_test_executable(${target} "${sources};${NIMBREL_UI_TEST_MAIN}" nimbrel_uitestsupport ${ARGN})
  target_precompile_headers(${target} PRIVATE <QWidget> <QPainter> <QLabel> <QBoxLayout> <QPointer>)
endfunction()

# The project's targets under a folder, its subfolders' included.
function(nimbrel_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    nimbrel_targets_under(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The libraries of ours that a target links, privately or not.
function(nimbrel_linked_targets target out)
  get_target_property(type ${target} TYPE)
  set(linked)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(linked ${target} LINK_LIBRARIES)
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  set(result)
  foreach(item ${linked} ${interface})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item MATCHES "^nimbrel_" AND TARGET ${item})
      list(APPEND result ${item})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Fails the configure when the project's libraries link each other in a circle (CMake itself
# lets static libraries do so): an area may only depend on areas below it.
function(nimbrel_check_no_link_cycles)
  nimbrel_targets_under(${PROJECT_SOURCE_DIR} targets)
  set(done)
  foreach(start ${targets})
    if(start IN_LIST done)
      continue()
    endif()
    # A depth-first walk with an explicit stack: the path from the start, and each step's
    # targets still to visit.
    set(path ${start})
    nimbrel_linked_targets(${start} pending_0)
    set(depth 0)
    while(depth GREATER_EQUAL 0)
      if("${pending_${depth}}" STREQUAL "")
        list(POP_BACK path finished)
        list(APPEND done ${finished})
        math(EXPR depth "${depth} - 1")
        continue()
      endif()
      list(POP_FRONT pending_${depth} next)
      if(next IN_LIST path)
        list(FIND path ${next} from)
        list(SUBLIST path ${from} -1 cycle)
        list(APPEND cycle ${next})
        list(JOIN cycle " -> " shown)
        message(FATAL_ERROR "Libraries link each other in a circle: ${shown}")
      endif()
      if(next IN_LIST done)
        continue()
      endif()
      list(APPEND path ${next})
      math(EXPR depth "${depth} + 1")
      nimbrel_linked_targets(${next} pending_${depth})
    endwhile()
  endforeach()
endfunction()
