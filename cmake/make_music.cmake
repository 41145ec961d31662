# The steps from the generator to the MP3, run with cmake -P by the build
# (orv_make_music) and by the test that builds the music a second time:
#   -DMKMUSIC=<mkmusic> -DSOX=<sox> -DLAME=<lame> -DBEATS=<n> [-DCITY=<beat>]
#   -DWAV=<intermediate .wav> -DOUTPUT=<.mp3>
#
# The encoder delays its output by 576 samples and the decoder's synthesis
# by 529 more, and the MP3 carries no frame that tells a player so (lame -t:
# no Xing/LAME frame, no ID3 tag). lame writes ceil((n + 1152) / 576) frames
# for n samples. So the WAV loses 1105 samples at the start, and 47 at the
# end (silent after the fade): decoded sample i is sample i of the music,
# the decoded length is the music's rounded up to a whole frame of 576, and
# a seek by bytes lands on the beat it names.
# Constant bit rate and no tags keep the bytes the same from run to run.

foreach(var MKMUSIC SOX LAME BEATS WAV OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "make_music.cmake: ${var} not set")
    endif()
endforeach()

set(aligned ${WAV}.aligned.wav)
execute_process(COMMAND ${MKMUSIC} ${WAV} ${BEATS} ${CITY} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${SOX} -R ${WAV} ${aligned} trim 1105s -47s COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${LAME} --quiet -t -b 112 -q 2 -m j --resample 22.05 ${aligned} ${OUTPUT}
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${aligned})
