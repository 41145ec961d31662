# Sequence files loaded into a demo's sequencer: blocks, named actions,
# action types and errors. The demo needs a window and a context; nothing
# is drawn.
orv_gl_scenarios(orv_demoscene_gl_tests LABEL demoscene
    CORE
    "SequenceFiles.BlocksPlaceSegments\;LSAN_OPTIONS=detect_leaks=0"
    "SequenceFiles.RepeatBaseInFloatInItsOrder\;LSAN_OPTIONS=detect_leaks=0"
    "SequenceFiles.RepeatLimit\;LSAN_OPTIONS=detect_leaks=0"
    "SequenceFiles.EveryActionOfABlockIsASegment\;LSAN_OPTIONS=detect_leaks=0"
    "SequenceFiles.NamedActionServesEverySegment\;LSAN_OPTIONS=detect_leaks=0"
    "SequenceFiles.Errors\;LSAN_OPTIONS=detect_leaks=0"
    "SequenceFiles.NullActionFromCodeIsRefused\;LSAN_OPTIONS=detect_leaks=0"
    "SequenceFiles.MissingFile\;LSAN_OPTIONS=detect_leaks=0"
    "SequenceFiles.ActionTypes\;LSAN_OPTIONS=detect_leaks=0"
)
