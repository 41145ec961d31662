# Values of the production's data that the loaders refuse, one case a row.
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "DataLimits.RefusedWhereTheyLoad\;LSAN_OPTIONS=detect_leaks=0"
)
