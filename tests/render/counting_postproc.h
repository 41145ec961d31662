#pragma once
// A post-processor type of the tests, registered once per process under
// test-only keywords: its template counts the post-processors it makes, and
// its block takes "size_divisor" and "mark".

#include "datafile/derived_object_loader.h"
#include "datafile/parser.h"
#include "gl/render/pipeline_template.h"
#include "io/memory.h"

#include <string>

namespace Orv::Testing {

class CountingPost: public GL::PostProcessor {
public:
    class Template: public GL::PostProcessor::Template {
    public:
        class Loader: public DataFile::DerivedObjectLoader<Template, GL::PostProcessor::Template::Loader> {
        public:
            explicit Loader(Template &t) : DerivedObjectLoader(t) { add("mark", &Template::mark); }
        };

        CountingPost *create(unsigned, unsigned) const override
        {
            ++created;
            return new CountingPost;
        }

        int mark = 0;
        static inline int created = 0;
    };
};

// "counting_post" is registered on the first call.
inline void register_counting_post()
{
    static const bool registered = [] {
        GL::PipelineTemplate::get_postprocessor_registry().register_type<CountingPost>("counting_post");
        return true;
    }();
    (void)registered;
}

inline void load_pipe(GL::PipelineTemplate &templ, const std::string &text)
{
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    DataFile::Parser parser(in, "test.pipe");
    GL::PipelineTemplate::Loader loader(templ);
    loader.load(parser);
}

} // namespace Orv::Testing
