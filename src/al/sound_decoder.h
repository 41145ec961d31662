#pragma once
// A decoder of an encoded sound stream into PCM samples in one of the four
// OpenAL formats, at a known rate, with seeking in the decoded data.
//
// A decoder is chosen by the first eight bytes of its stream. It reads its
// stream (which must outlive it) a block at a time on the caller's thread;
// one opened by file name owns its file.

#include "core/noncopyable.h"
#include "io/seekable.h"

#include <AL/al.h>

#include <memory>
#include <string>

namespace Orv::AL {

class SoundDecoder: public NonCopyable {
public:
    // A decoder for the stream, which stays the caller's. Reads up to eight
    // bytes (missing ones count as zero) and seeks the stream back to 0.
    // Throws unsupported_sound with those eight bytes when no decoder
    // recognises them, and what the decoder's constructor throws.
    static std::unique_ptr<SoundDecoder> open_io(IO::Seekable &io);
    // A decoder owning the named file, opened for reading. Throws
    // IO::file_not_found for a missing file, and what open_io throws.
    static std::unique_ptr<SoundDecoder> open_file(const std::string &name);

    virtual ~SoundDecoder();

    // Starts again from the beginning: seek(0).
    virtual void rewind();
    // Moves to a byte offset in the decoded data (rounded down to a whole
    // sample frame).
    virtual void seek(unsigned offset) = 0;
    // Decodes up to size bytes into buffer, a whole number of sample frames,
    // and returns how many were written. 0 means no more data.
    virtual unsigned read(char *buffer, unsigned size) = 0;

    // Sample frames per second.
    unsigned get_frequency() const { return freq; }
    // Total decoded bytes when known in advance, else 0.
    unsigned get_size() const { return size; }
    ALenum get_format() const { return format; }
    // Whether all data has been delivered.
    bool eof() const { return eof_flag; }

protected:
    SoundDecoder() = default;

    unsigned freq = 0;
    unsigned size = 0;
    ALenum format = AL_FORMAT_MONO8;
    bool eof_flag = false;

private:
    // The file of a decoder opened by name.
    std::unique_ptr<IO::Seekable> source;
};

} // namespace Orv::AL
