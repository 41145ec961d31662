# Stages in the window view and an off-screen one, and "use_stage" and
# "set_camera" from sequence files through a demo. The stages draw with a
# program, so no scenario looks for leaks (see tests/gl/extra.cmake); the
# pipelines a stage keeps are counted instead.
set(stage_draws "LSAN_OPTIONS=detect_leaks=0")
orv_gl_scenarios(orv_demoscene_gl_tests LABEL demoscene
    CORE
    "StageViews.SameViewIsSetUpOnce\;${stage_draws}"
    "StageViews.AlternatingViewsKeepsOnePipelineEach\;${stage_draws}"
    "StageViews.NothingToShowIsAnError\;${stage_draws}"
    "StageFiles.CameraIsAPlaceableThing\;${stage_draws}"
    "StageFiles.UseStageAndSetCamera\;${stage_draws}"
    "StageFiles.Errors\;${stage_draws}"
    "StageFiles.NullPipelineLeavesTheTick\;${stage_draws}"
)
