# The city stage over the production's data folder, on a core context.
# Scenarios that build a CityStage hold its 1 GiB shadow map: a lock keeps
# them from running side by side.
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "CityText.StatementsPlaceTexts"
    "CityPostPass.ShaderData"
    "CityPostPass.MatricesAndDepthTest\;LSAN_OPTIONS=detect_leaks=0"
    "CityStageTest.MissingItemsStopConstruction"
    "CityStageTest.ActionTextsAndPipelines"
    "CityStageTest.OneFrame\;LSAN_OPTIONS=detect_leaks=0"
)
set_tests_properties(CityStageTest.MissingItemsStopConstruction CityStageTest.ActionTextsAndPipelines CityStageTest.OneFrame
                     PROPERTIES RESOURCE_LOCK city_shadow_map)
