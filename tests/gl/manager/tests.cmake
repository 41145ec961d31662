# The resource manager's tests: fake resources, no GL and no display. In the
# thread-sanitizer build (ORV_SANITIZE=thread) they are the only tests, with
# the label tsan; elsewhere they belong to gl.
file(GLOB manager_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(orv_gl_manager_tests ${manager_srcs})
target_link_libraries(orv_gl_manager_tests PRIVATE orv_gl GTest::gtest GTest::gtest_main)
if(ORV_SANITIZE STREQUAL "thread")
    set(manager_labels tsan)
else()
    set(manager_labels gl)
endif()
gtest_discover_tests(orv_gl_manager_tests DISCOVERY_MODE PRE_TEST
                     PROPERTIES LABELS ${manager_labels})
