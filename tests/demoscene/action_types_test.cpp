// The registry of action types: which keywords an action definition takes.

#include "support/thrown.h"

#include "core/exceptions.h"
#include "datafile/statement_key.h"
#include "demoscene/demo.h"
#include "demoscene/sequencer.h"

#include <gtest/gtest.h>

namespace Orv::DemoScene {
namespace {

class Plain: public Action {
public:
    class Loader: public DataFile::DerivedObjectLoader<Plain, Action::Loader> {
    public:
        using DerivedObjectLoader::DerivedObjectLoader;
    };
};

// Asks whether the loader accepts the keyword, looked up as a statement key with an empty second
// field.
bool takes(const Sequencer::ActionDefLoader &loader, const std::string &keyword)
{
    return loader.has_action(DataFile::StatementKey{keyword, ""});
}

TEST(ActionTypes, LoadersTakeTheKeywordsRegisteredBeforeThem)
{
    Demo demo;
    Sequencer sequencer(120);
    // This loader is made before "kw" is registered; the one after it is made after, and only that
    // one takes the keyword.
    Sequencer::ActionDefLoader before(sequencer, demo);
    sequencer.register_action_type<Plain>("kw");
    Sequencer::ActionDefLoader after(sequencer, demo);
    EXPECT_FALSE(takes(before, "kw"));
    EXPECT_TRUE(takes(after, "kw"));
    EXPECT_FALSE(takes(after, "other"));

    // Registering a keyword a second time throws key_error, whose text is the keyword in quotes.
    EXPECT_EQ(Testing::thrown_text<key_error>([&] { sequencer.register_action_type<Plain>("kw"); }), "\"kw\"");
    // One class may stand under several keywords; each sequencer has its own.
    sequencer.register_action_type<Plain>("kw2");
    Sequencer other(120);
    Sequencer::ActionDefLoader elsewhere(other, demo);
    EXPECT_FALSE(takes(elsewhere, "kw"));
    // A loader made after "kw2" was registered takes it, like `after` does for "kw".
    EXPECT_TRUE(takes(Sequencer::ActionDefLoader(sequencer, demo), "kw2"));
}

} // namespace
} // namespace Orv::DemoScene
