# The production's resource collection: noise textures and the names that
# are none.
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "ProductionResources.NoiseFromTheName"
    "ProductionResources.RowsOfAnySizeAreUnpadded"
    "ProductionResources.NamesWithoutASizeAreNoNoise\;LSAN_OPTIONS=detect_leaks=0"
    "ProductionResources.SizesBeyondTheDriverAreRefused"
)
