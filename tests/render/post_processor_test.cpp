// The post-processor interface and its template, without GL.

#include "datafile/parser.h"
#include "gl/render/post_processor.h"
#include "io/memory.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace Orv::GL {
namespace {

// Records the size of the targets it would make.
class SizedProcessor: public PostProcessor {
public:
    // The processor only stores the size that the template passed in, so tests can read back what
    // create computed.
    SizedProcessor(unsigned w, unsigned h) : width(w), height(h) {}

    class Template: public PostProcessor::Template {
    public:
        PostProcessor *create(unsigned w, unsigned h) const override
        {
            // divided applies the template's size_divisor to each dimension, rounding down and
            // throwing invalid_argument when the divisor is 0; the tests take ownership of the
            // returned object.
            return new SizedProcessor(divided(w), divided(h));
        }
    };

    unsigned width;
    unsigned height;
};

// Only the base Template::Loader is used, so only the shared keys such as size_divisor are known.
void load_template(PostProcessor::Template &tmpl, const std::string &text)
{
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    DataFile::Parser parser(in, "text");
    PostProcessor::Template::Loader loader(tmpl);
    loader.load(parser);
}

TEST(PostProcessorTemplate, SizeDivisorDividesEachDimension)
{
    SizedProcessor::Template tmpl;
    EXPECT_EQ(tmpl.size_divisor, 1u);
    load_template(tmpl, "size_divisor 2;");
    EXPECT_EQ(tmpl.size_divisor, 2u);
    const struct {
        unsigned width, height, expected_width, expected_height;
    } cases[] = {{1280, 720, 640, 360}, {1279, 719, 639, 359}, {1, 1, 0, 0}};
    for (const auto &c: cases) {
        std::unique_ptr<PostProcessor> made(tmpl.create(c.width, c.height));
        auto &sized = dynamic_cast<SizedProcessor &>(*made);
        EXPECT_EQ(sized.width, c.expected_width) << c.width;
        EXPECT_EQ(sized.height, c.expected_height) << c.height;
    }
}

TEST(PostProcessorTemplate, ZeroDivisorFailsAtCreate)
{
    SizedProcessor::Template tmpl;
    // A size_divisor of 0 loads without error; the refusal comes only when create is called.
    load_template(tmpl, "size_divisor 0;");
    EXPECT_EQ(Testing::thrown_text<std::invalid_argument>([&] { delete tmpl.create(1280, 720); }),
              "PostProcessor::Template::create");
    // A string argument does not match the signature of size_divisor, so the loader throws.
    EXPECT_ANY_THROW(load_template(tmpl, "size_divisor \"two\";"));
}

} // namespace
} // namespace Orv::GL
