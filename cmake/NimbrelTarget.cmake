# Settings shared by every target of ours: strict warnings, coroutines, Qt's safer string casts.
function(nimbrel_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_USE_QSTRINGBUILDER)
endfunction()

# A library of one area: every .cpp in the folder.
function(nimbrel_area_library target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  nimbrel_target_defaults(${target})
  target_precompile_headers(${target} PRIVATE <QString> <QList> <QHash> <QObject> <QByteArray> <functional>
    <optional>)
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
