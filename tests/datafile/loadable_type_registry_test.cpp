/*
 * Tests a registry that maps keywords to classes and, through add_to_loader, gives a loader one
 * action for each keyword. PipelineLoader's AddEffect gives the registry add_effect<T> for each
 * registered class T. The constructor calls add_to_loader, so the keywords a loader knows are the
 * ones registered before it was built. Each add_effect<T> builds a T, loads the statement's block
 * into it with T's own loader, and then appends it to the pipeline. Tests cover keyword order, one
 * class under two keywords, rejected duplicate keywords, and the loader keeping the keywords it
 * was built with.
 */
#include "datafile/loadable_type_registry.h"

#include "datafile/data_errors.h"
#include "datafile/object_loader.h"

#include "parse_helpers.h"
#include "statements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orv::DataFile;
using DataFileTest::arg;
using DataFileTest::block;
using DataFileTest::error_text;
using DataFileTest::statement;

// Polymorphic base, so that one pipeline can hold mixed effect classes; kind() tells them apart in
// results.
struct Effect {
    virtual ~Effect() = default;
    virtual std::string kind() const = 0;
    int strength = 0;
};

// Self lets each effect class get a Loader typed to itself while the shared "strength" keyword is
// written only once.
template<class Self>
struct EffectOf: Effect {
    class Loader: public ObjectLoader<Self> {
    public:
        // The base depends on Self, so add and get_object have to be reached through this->.
        explicit Loader(Self &effect): ObjectLoader<Self>(effect) { this->add("strength", &Loader::set_strength); }

    private:
        void set_strength(int n) { this->get_object().strength = n; }
    };
};

struct Bloom: EffectOf<Bloom> {
    std::string kind() const override { return "bloom"; }
};

struct Glow: EffectOf<Glow> {
    std::string kind() const override { return "glow"; }
};

struct Grain: EffectOf<Grain> {
    std::string kind() const override { return "grain"; }
};

struct Pipeline {
    std::vector<std::unique_ptr<Effect>> effects;
};

// Takes one keyword per registered effect class, whose block is the effect.
class PipelineLoader: public ObjectLoader<Pipeline> {
public:
    // func<T>() gives the member action that the registry binds to each keyword registered for T.
    struct AddEffect {
        template<class T>
        static constexpr auto func()
        {
            return &PipelineLoader::add_effect<T>;
        }
    };
    using Registry = LoadableTypeRegistry<PipelineLoader, AddEffect>;

    PipelineLoader(Pipeline &pipeline, const Registry &registry): ObjectLoader(pipeline)
    {
        registry.add_to_loader(*this);
    }

private:
    // Takes no arguments, so a keyword statement that has arguments fails to match, as with "bloom
    // i".
    template<class T>
    void add_effect()
    {
        auto effect = std::make_unique<T>();
        typename T::Loader loader(*effect);
        // If the block throws, the effect is not appended and the unique_ptr frees it.
        load_sub_with(loader);
        get_object().effects.push_back(std::move(effect));
    }
};

// One "kind strength" string per effect in pipeline order, for example "grain 2".
std::vector<std::string> kinds(const Pipeline &pipeline)
{
    std::vector<std::string> result;
    for (const auto &effect: pipeline.effects)
        result.push_back(effect->kind() + " " + std::to_string(effect->strength));
    return result;
}

TEST(LoadableTypeRegistry, EachRegisteredClassIsAKeyword)
{
    PipelineLoader::Registry registry;
    registry.register_type<Bloom>("bloom");
    registry.register_type<Grain>("film_grain");
    // Grain is registered under two keywords, and both run the same action.
    registry.register_type<Grain>("grain");

    Pipeline pipeline;
    PipelineLoader loader(pipeline, registry);
    loader.load(block({
        statement("grain", {}, 1, {statement("strength", {arg(2)}, 2)}),
        statement("bloom", {}, 3, {statement("strength", {arg(5)}, 4)}),
        statement("film_grain", {}, 5),
    }));
    // film_grain has no block, so its strength stays at the default 0.
    EXPECT_EQ(kinds(pipeline), (std::vector<std::string>{"grain 2", "bloom 5", "grain 0"}));

    // The keyword takes no arguments.
    EXPECT_EQ(error_text([&] { loader.load_statement(statement("bloom", {arg(1)}, 6)); }),
              "src:6: Orv::DataFile::invalid_signature (bloom i)");
}

TEST(LoadableTypeRegistry, AKeywordIsRegisteredOnce)
{
    PipelineLoader::Registry registry;
    registry.register_type<Bloom>("bloom");
    // A keyword that is already taken is refused even for another class; the error text is the
    // keyword in quotes.
    EXPECT_EQ(error_text([&] { registry.register_type<Glow>("bloom"); }), "\"bloom\"");
    EXPECT_THROW(registry.register_type<Bloom>("bloom"), Orv::key_error);
    registry.register_type<Glow>("a\"b");
    // Quotes inside the keyword are escaped in the error text.
    EXPECT_EQ(error_text([&] { registry.register_type<Glow>("a\"b"); }), "\"a\\\"b\"");

    Pipeline pipeline;
    PipelineLoader loader(pipeline, registry);
    loader.load_statement(statement("bloom"));
    EXPECT_EQ(kinds(pipeline), std::vector<std::string>{"bloom 0"});
}

TEST(LoadableTypeRegistry, LoadersKeepTheKeywordsOfTheirConstruction)
{
    PipelineLoader::Registry registry;
    registry.register_type<Bloom>("bloom");
    Pipeline pipeline;
    PipelineLoader before(pipeline, registry);
    // Registered after "before" was built, so only "after" knows "grain".
    registry.register_type<Grain>("grain");
    PipelineLoader after(pipeline, registry);

    EXPECT_EQ(error_text([&] { before.load_statement(statement("grain", {}, 2)); }),
              "src:2: Orv::DataFile::unknown_keyword (grain)");
    before.load_statement(statement("bloom"));
    after.load_statement(statement("grain"));
    EXPECT_EQ(kinds(pipeline), (std::vector<std::string>{"bloom 0", "grain 0"}));
}

} // namespace
