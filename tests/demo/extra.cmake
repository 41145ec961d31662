# Tests that need a context; see orv_topic_gl_tests in tests/gl/extra.cmake.
orv_topic_gl_tests(demo ${dir})
