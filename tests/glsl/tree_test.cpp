/*
 * Checks the ownership rules of the syntax tree. Copy-constructing a NodePtr clones the whole
 * subtree, while assignment, moves and list elements share the node. A kept node owned elsewhere
 * outlives its pointers. Clones keep source, line, flags and the non-owning links such as
 * definition, type_declaration and the name maps. NameMap behaves as a hash map. A copy made under
 * a NodeArena scope is laid out in copy order. Trees come from the tree_builder helpers and are
 * compared through walk(), which runs a VisitLog over a node and exposes its printed entries and
 * the visited node addresses.
 */
#include "tree_builder.h"
#include "visit_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace GlslTest;

namespace {

// Every node reachable from the node, in visiting order.
template<class T>
VisitLog walk(T &node)
{
    VisitLog log;
    // Any type with visit() can be walked this way, so a Block or a Stage's content works as well
    // as a single node; the log collects every node the visit reaches, in order.
    node.visit(log);
    return log;
}

bool disjoint(const std::vector<const Node *> &a, const std::vector<const Node *> &b)
{
    // A set of the first list makes each lookup logarithmic; two empty lists count as disjoint.
    std::set<const Node *> seen(a.begin(), a.end());
    return std::none_of(b.begin(), b.end(), [&](const Node *node) { return seen.count(node); });
}

// A copy must print the same and share nothing.
template<class T>
void expect_deep_copy(T &original, T &copy)
{
    VisitLog from = walk(original);
    VisitLog to = walk(copy);
    // Equal entries mean the same classes and texts in the same visiting order.
    EXPECT_EQ(to.entries, from.entries);
    // Entries alone would pass for a tree that shares its nodes, so the addresses must also
    // differ: every node of the copy is a fresh one.
    EXPECT_TRUE(disjoint(from.nodes, to.nodes));
}

} // namespace

TEST(NodePtr, AssignmentSharesCopyConstructionClones)
{
    NodePtr<Expression> original = lit("1.0");
    NodePtr<Expression> shared;
    // Assignment shares, so both pointers hold one node and its count is 2.
    shared = original;
    EXPECT_EQ(shared.get(), original.get());
    EXPECT_EQ(original.count_word(), 2u);

    // Copy construction clones instead: the copy is a new node with count 1, and the original's
    // count stays at 2.
    NodePtr<Expression> copy(original);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), original.get());
    EXPECT_EQ(copy.count_word(), 1u);
    EXPECT_EQ(dynamic_cast<Literal &>(*copy).token, "1.0");

    NodePtr<Literal> literal = lit("2");
    // Converting from NodePtr<Literal> to NodePtr<Expression> also clones, so the literal's count
    // stays 1.
    NodePtr<Expression> converted(literal);
    EXPECT_NE(converted.get(), literal.get());
    EXPECT_EQ(literal.count_word(), 1u);

    NodePtr<Expression> null;
    // Copying a null pointer yields null with a count of 0; nothing is cloned.
    NodePtr<Expression> null_copy(null);
    EXPECT_FALSE(null_copy);
    EXPECT_EQ(null_copy.count_word(), 0u);
}

TEST(NodePtr, MovesAndListElementsShare)
{
    NodePtr<Literal> literal = lit("1");
    Literal *node = literal.get();

    // A move hands over the very node and leaves the source null, with no clone.
    NodePtr<Literal> moved(std::move(literal));
    EXPECT_EQ(moved.get(), node);
    EXPECT_FALSE(literal);

    // A converting move behaves the same way.
    NodePtr<Expression> converted(std::move(moved));
    EXPECT_EQ(converted.get(), node);
    EXPECT_FALSE(moved);

    NodePtr<Expression> assigned;
    assigned = std::move(converted);
    EXPECT_EQ(assigned.get(), node);
    // After the whole chain of moves, one pointer still holds the node, so the count is 1.
    EXPECT_EQ(assigned.count_word(), 1u);

    // A list element is a RefPtr: taking it out shares.
    NodeArray<Expression> array;
    // Pushing an lvalue shares rather than clones.
    array.push_back(assigned);
    NodePtr<Expression> taken = array.front();
    RefPtr<Expression> plain = array.front();
    EXPECT_EQ(taken.get(), node);
    EXPECT_EQ(plain.get(), node);
    // assigned, the array element, taken and plain each hold the node: 4.
    EXPECT_EQ(assigned.count_word(), 4u);
}

TEST(NodePtr, GrowingAndSplicingKeepAddresses)
{
    NodeArray<Expression> array;
    std::vector<const Expression *> addresses;
    // A thousand elements force the array to grow many times.
    for (int i = 0; i < 1000; ++i) {
        array.push_back(lit(std::to_string(i)));
        addresses.push_back(array.back().get());
    }
    // Growth must move the pointers, not clone their nodes: each address is unchanged and each
    // count is still 1.
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        ASSERT_EQ(array[i].get(), addresses[i]) << i;
        ASSERT_EQ(array[i].count_word(), 1u) << i;
    }

    Block from = block(var("float", "a"), var("float", "b"), var("float", "c"));
    Block to;
    std::vector<const Statement *> statements;
    for (const RefPtr<Statement> &statement: from.statements)
        statements.push_back(statement.get());
    // Moving the front element out and then splicing the rest must relink the pointers without
    // cloning any statement.
    to.statements.push_back(std::move(from.statements.front()));
    from.statements.pop_front();
    to.statements.splice(to.statements.end(), from.statements);
    ASSERT_EQ(to.statements.size(), 3u);
    auto it = to.statements.begin();
    // All three statements keep their order, address and count of 1 after moving between the two
    // blocks.
    for (const Statement *statement: statements) {
        EXPECT_EQ(it->get(), statement);
        EXPECT_EQ((it++)->count_word(), 1u);
    }
}

TEST(NodePtr, CopyingAContainerClonesEveryElementInOrder)
{
    NodeArray<Expression> array;
    array.push_back(lit("1"));
    array.push_back(ref("x"));
    // An element built with no argument is a null pointer.
    array.emplace_back();

    // Both copy construction and copy assignment clone element by element; the assignment replaces
    // the "old" element, so the result has 3 elements, not 4.
    NodeArray<Expression> copy(array);
    NodeArray<Expression> assigned;
    assigned.push_back(lit("old"));
    assigned = array;
    for (const NodeArray<Expression> *cloned: {&copy, &assigned}) {
        ASSERT_EQ(cloned->size(), 3u);
        EXPECT_EQ(dynamic_cast<Literal &>(*(*cloned)[0]).token, "1");
        EXPECT_EQ(dynamic_cast<VariableReference &>(*(*cloned)[1]).name, "x");
        // A null element stays null in the copy.
        EXPECT_FALSE((*cloned)[2]);
        EXPECT_NE((*cloned)[0].get(), array[0].get());
        EXPECT_NE((*cloned)[1].get(), array[1].get());
    }
    // The original element was cloned, never shared, so its count is still 1.
    EXPECT_EQ(array[0].count_word(), 1u);
}

TEST(NodePtr, KeptNodeOwnedElsewhereSurvivesItsPointers)
{
    auto owned = std::make_unique<Literal>();
    owned->token = "kept";
    {
        // Wraps a node the unique_ptr owns.
        NodePtr<Expression> first(owned.get());
        // After keep(), neither this pointer nor the one assigned from it deletes the node when
        // both die at the closing brace.
        first.keep();
        NodePtr<Expression> second;
        second = first;
    }
    // A deletion by the pointers would make this a double free, which the
    // sanitizer reports.
    EXPECT_EQ(owned->token, "kept");
}

TEST(Sharing, DeletingOneDeclarationLeavesTheSharedInitializer)
{
    NodePtr<VariableDeclaration> a = var("float", "a", binary(ref("x"), "*", lit("2.0")));
    NodePtr<VariableDeclaration> b = var("float", "b");
    // Assigning a field shares the initializer between the two declarations.
    b->initializer = a->initializer;
    Expression *initializer = a->initializer.get();
    EXPECT_EQ(b->initializer.get(), initializer);

    // Freeing a drops only its hold; b keeps the expression, whose count falls back to 1.
    a = nullptr;
    ASSERT_EQ(b->initializer.get(), initializer);
    EXPECT_EQ(b->initializer.count_word(), 1u);
    // A declaration is visited before its initializer, and a binary expression before its left and
    // then its right operand.
    EXPECT_EQ(walk(*b).entries, (std::vector<std::string>{"VariableDeclaration b", "BinaryExpression *",
                                                          "VariableReference x", "Literal 2.0"}));
}

TEST(Clone, EveryStatementClassKeepsItsSourceAndLine)
{
    // One maker for each statement class, so every class's clone is checked.
    const std::function<NodePtr<Statement>()> makers[] = {
        [] { return expr(ref("x")); },
        [] { return import("shadow"); },
        [] { return precision("highp", "float"); },
        [] { return interface_layout("in", {{"triangles", ""}}); },
        [] { return struct_decl("Light", var("vec3", "position")); },
        [] { return var("float", "x"); },
        [] { return interface_block("uniform", "Lights", var("vec3", "colour")); },
        [] { return function("void", "main", params(), block(ret())); },
        [] { return prototype("float", "f", params(var("float", "x"))); },
        [] { return if_else(ref("c"), block(jump("discard"))); },
        [] { return while_loop(ref("c"), block(jump("break"))); },
        [] { return passthrough(lit("0")); },
        [] { return ret(lit("1.0")); },
        [] { return jump("continue"); },
    };
    for (const auto &make: makers) {
        NodePtr<Statement> original = at(42, make(), 3);
        NodePtr<Statement> copy(original);
        const Statement &original_node = *original, &copy_node = *copy;
        // typeid compares dynamic classes, which catches a clone sliced to a base class.
        EXPECT_EQ(typeid(copy_node), typeid(original_node));
        EXPECT_EQ(copy->source, 3) << typeid(original_node).name();
        EXPECT_EQ(copy->line, 42) << typeid(original_node).name();
        expect_deep_copy(*original, *copy);
    }
}

TEST(Clone, DefinitionIsItsOwnPrototypeKeepsItsDefinition)
{
    NodePtr<FunctionDeclaration> definition = function("float", "f", params(var("float", "x")), block(ret(ref("x"))));
    NodePtr<FunctionDeclaration> proto = prototype("float", "f", params(var("float", "x")));
    // A raw, non-owning link to a definition held elsewhere.
    proto->definition = definition.get();

    NodePtr<FunctionDeclaration> definition_copy(definition);
    NodePtr<FunctionDeclaration> proto_copy(proto);
    // A definition's copy points to itself, not to the original it was copied from.
    EXPECT_EQ(definition_copy->definition, definition_copy.get());
    EXPECT_EQ(definition->definition, definition.get());
    // A prototype's copy keeps pointing at the original definition, since it does not own it.
    EXPECT_EQ(proto_copy->definition, definition.get());
    EXPECT_NE(definition_copy->parameters[0].get(), definition->parameters[0].get());
    EXPECT_TRUE(definition_copy->body.use_braces);

    NodePtr<FunctionDeclaration> unresolved = prototype("void", "g", params());
    // The temporary copy of an unresolved prototype keeps a null definition.
    EXPECT_EQ(NodePtr<FunctionDeclaration>(unresolved)->definition, nullptr);
}

TEST(Clone, BlockIsIndependentAndItsMapsPointIntoTheOriginal)
{
    NodePtr<VariableDeclaration> a = var("float", "a");
    NodePtr<StructDeclaration> light = struct_decl("Light", var("vec3", "position"));
    // share() lets the block and the test hold the same nodes, so their addresses can be checked
    // after cloning.
    Block original = braced(share(light), share(a), var("float", "b"), expr(assign(ref("a"), ref("b"))));
    // The maps hold raw pointers that the block does not own.
    original.variables["a"] = a.get();
    original.struct_types["Light"] = light.get();

    // clone() returns a raw Block pointer; the unique_ptr frees it.
    std::unique_ptr<Block> copy(original.clone());
    EXPECT_TRUE(copy->use_braces);
    expect_deep_copy(original, *copy);
    // The maps are copied as they are, so the copy's maps point into the original's declarations,
    // not into its own clones.
    EXPECT_EQ(copy->variables.at("a"), a.get());
    EXPECT_EQ(copy->struct_types.at("Light"), light.get());

    // The two blocks share no list: dropping the copy's front leaves the original with 4
    // statements, light still first.
    copy->statements.pop_front();
    EXPECT_EQ(original.statements.size(), 4u);
    EXPECT_EQ(original.statements.front().get(), light.get());
    original.statements.pop_back();
    EXPECT_EQ(copy->statements.size(), 3u);
    // The copy lost only its struct; the Block entry comes first, then its statements in order.
    EXPECT_EQ(walk(*copy).entries, (std::vector<std::string>{"Block", "VariableDeclaration a", "VariableDeclaration b",
                                                             "ExpressionStatement", "Assignment =",
                                                             "VariableReference a", "VariableReference b"}));
}

TEST(Clone, DeclarationKeepsReferencesAndNullChildren)
{
    NodePtr<StructDeclaration> light = struct_decl("Light", var("vec3", "position"));
    NodePtr<VariableDeclaration> other = input("vec3", "normal");

    NodePtr<VariableDeclaration> bare = var("Light", "l");
    // Both links are raw pointers that a clone must keep as they are.
    bare->type_declaration = light.get();
    bare->linked_declaration = other.get();
    NodePtr<VariableDeclaration> bare_copy(bare);
    // Null children stay null in the copy rather than becoming empty nodes.
    EXPECT_FALSE(bare_copy->layout);
    EXPECT_FALSE(bare_copy->array_size);
    EXPECT_FALSE(bare_copy->initializer);
    EXPECT_EQ(bare_copy->type_declaration, light.get());
    EXPECT_EQ(bare_copy->linked_declaration, other.get());

    // weights[3], with a constructor call of three literals as its initializer.
    NodePtr<VariableDeclaration> full = array("float", "weights", lit("3"), call("float[3]", lit("1"), lit("2"), lit("3")));
    // std140 has no value, so its value text is "".
    full->layout = layout({{"location", "2"}, {"std140", ""}});
    full->constant = true;
    full->precision = "highp";
    NodePtr<VariableDeclaration> full_copy(full);
    expect_deep_copy(*full, *full_copy);
    EXPECT_TRUE(full_copy->constant && full_copy->array);
    EXPECT_EQ(full_copy->precision, "highp");
    ASSERT_EQ(full_copy->layout->qualifiers.size(), 2u);
    EXPECT_EQ(full_copy->layout->qualifiers[0].value, "2");
    EXPECT_EQ(full_copy->layout->qualifiers[1].identifier, "std140");
}

TEST(Clone, ExpressionsCopyTheirTextsAndFlags)
{
    // The left side is lights[0].xyz, and the right side is (-f())++ with the "+=" operator, so
    // every expression class with a text or flag appears once.
    NodePtr<Assignment> assignment = assign(member(subscript(ref("lights"), lit("0")), "xyz"),
                                            paren(postfix(unary("-", call("f")), "++")), "+=");
    VariableDeclaration target;
    assignment->self_referencing = true;
    assignment->target_declaration = &target;
    // Digs through the parentheses and both unary nodes to mark the call as a constructor.
    dynamic_cast<FunctionCall &>(
        *dynamic_cast<UnaryExpression &>(
             *dynamic_cast<UnaryExpression &>(*dynamic_cast<ParenthesizedExpression &>(*assignment->right).expression)
                  .expression)
             .expression)
        .constructor = true;

    NodePtr<Assignment> copy(assignment);
    expect_deep_copy(*assignment, *copy);
    EXPECT_TRUE(copy->self_referencing);
    EXPECT_EQ(copy->target_declaration, &target);
    auto &outer = dynamic_cast<UnaryExpression &>(*dynamic_cast<ParenthesizedExpression &>(*copy->right).expression);
    // The outer unary came from postfix() and the inner one from unary(); a clone must keep each
    // prefix flag.
    EXPECT_FALSE(outer.prefix);
    auto &inner = dynamic_cast<UnaryExpression &>(*outer.expression);
    EXPECT_TRUE(inner.prefix);
    EXPECT_TRUE(dynamic_cast<FunctionCall &>(*inner.expression).constructor);
    auto &index = dynamic_cast<BinaryExpression &>(*dynamic_cast<MemberAccess &>(*copy->left).left);
    // The subscript's closing text "]" is copied along with its operator.
    EXPECT_EQ(index.after, "]");
}

TEST(Clone, StageCopiesContentDeeplyAndEverythingElseAsIs)
{
    Module module;
    // add_stage links each stage to the one before it, so fragment.previous is the vertex stage.
    Stage &vertex = add_stage(module, stage(VERTEX, output("vec3", "normal")));
    // main is the second statement of the fragment stage, index 1.
    Stage &fragment = add_stage(module, stage(FRAGMENT, at(1, input("vec3", "normal")), function("void", "main", params(), block())));
    auto &in = nth<VariableDeclaration>(fragment.content, 0);
    fragment.in_variables["normal"] = &in;
    fragment.locations["frag_color"] = 0;
    fragment.required_version = Orv::GL::Version(3, 30);

    Stage copy(fragment);
    EXPECT_EQ(copy.type, FRAGMENT);
    // previous is copied as is and still points at the module's vertex stage.
    EXPECT_EQ(copy.previous, &vertex);
    // The map entry also still points at the original's declaration, not at the copy's clone of
    // it.
    EXPECT_EQ(copy.in_variables.at("normal"), &in);
    EXPECT_EQ(copy.locations.at("frag_color"), 0u);
    EXPECT_EQ(copy.required_version.minor, 30);
    expect_deep_copy(fragment.content, copy.content);
    // A copied definition is its own.
    auto &main_copy = nth<FunctionDeclaration>(copy.content, 1);
    // The cloned main's definition must be the clone itself, as it is after every definition copy.
    EXPECT_EQ(main_copy.definition, &main_copy);

    // Moving the module must keep the stages where they are, since each stage's previous link
    // points at another stage.
    Module moved(std::move(module));
    EXPECT_EQ(moved.stages.back().previous, &moved.stages.front());
    EXPECT_EQ(moved.shared.type, SHARED);
}

// The parser allows nesting 1000 deep; copying and freeing such a tree
// recurses once per level and must stay within the stack.
TEST(Clone, TreesAThousandLevelsDeep)
{
    const int depth = 1000;
    NodePtr<Expression> expression = ref("x");
    for (int i = 0; i < depth; ++i)
        expression = i % 2 ? NodePtr<Expression>(paren(std::move(expression)))
                           : NodePtr<Expression>(binary(std::move(expression), "+", lit("1")));
    Block body = block(expr(std::move(expression)));
    for (int i = 0; i < depth; ++i)
        body = block(i % 2 ? NodePtr<Statement>(if_else(ref("c"), std::move(body)))
                           : NodePtr<Statement>(for_loop(nullptr, nullptr, nullptr, std::move(body))));
    NodePtr<FunctionDeclaration> function = GlslTest::function("void", "main", params(), std::move(body));

    NodePtr<FunctionDeclaration> copy(function);
    VisitLog log = walk(*copy);
    // The function and its body; per level a loop with its body, or a
    // conditional with its condition and two blocks; the expression
    // statement; per level a sum with its literal, or parentheses; x.
    EXPECT_EQ(log.entries.size(), 2u + depth / 2 * (2 + 4) + 1 + depth / 2 * (2 + 1) + 1);
    // Freeing the original and then the copy recurses through all 1000 levels of each.
    function = nullptr;
    copy = nullptr;
}

// A copy made into an arena lies in it side by side, each node right after
// the one a copy reads before it and the arrays it owns, with the list
// element that holds a statement right after the statement's subtree; all
// of it goes with the arena: freeing a block one by one there would be a
// bad free, leaving its long texts a leak, both of which the sanitizers
// report. A node from elsewhere that dies while the arena is active is
// freed as usual.
TEST(NameMap, EmptyActsAsAnEmptyMapAndCopiesAreIndependent)
{
    NameMap<int> empty;
    const NameMap<int> &view = empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.size(), 0u);
    // An empty map has nothing to iterate.
    EXPECT_EQ(empty.begin(), empty.end());
    EXPECT_EQ(empty.find("a"), empty.end());
    EXPECT_EQ(view.find("a"), view.end());
    EXPECT_FALSE(empty.contains("a"));
    EXPECT_EQ(empty.count("a"), 0u);
    EXPECT_EQ(empty.erase("a"), 0u);
    // at() throws std::out_of_range for a missing name, while lookup() returns a value-initialized
    // int, 0.
    EXPECT_THROW(view.at("a"), std::out_of_range);
    EXPECT_EQ(view.lookup("a"), 0);
    empty.clear();

    NameMap<int> filled;
    filled["bb"] = 2;
    filled.emplace("c", 3);
    set_entry(filled, std::string("a"), 1);
    // set_entry overwrites the existing entry, so "a" ends up as 4.
    set_entry(filled, std::string("a"), 4);
    NameMap<int> copy(filled);
    // Changes to filled after the copy must not reach the copy.
    filled.erase(filled.find("a"));
    filled.at("c") = 5;
    // In no particular order.
    std::vector<std::pair<std::string, int>> entries;
    for (const auto &[name, value]: copy)
        entries.emplace_back(name, value);
    // Iteration order is unspecified, so the entries are sorted before the comparison.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, int>>{{"a", 4}, {"bb", 2}, {"c", 3}}));
    EXPECT_EQ(filled.size(), 2u);
    EXPECT_THROW(filled.at("a"), std::out_of_range);
    EXPECT_EQ(filled.lookup("a"), 0);
    EXPECT_EQ(filled.lookup("c"), 5);

    NameMap<int> moved(std::move(filled));
    EXPECT_EQ(moved.at("c"), 5);
    // Assigning an empty map clears the copy.
    copy = empty;
    EXPECT_TRUE(copy.empty());
    moved.clear();
    EXPECT_TRUE(moved.empty());
    // A cleared map takes new entries as usual.
    moved["d"] = 6;
    EXPECT_EQ(moved.size(), 1u);
}

// Enough names to grow the table several times and to make runs of
// entries that share a home slot, so that erasing one must move others
// back; the empty name is a key like any other.
TEST(NameMap, GrowsAndErasesWithoutLosingEntries)
{
    NameMap<int> map;
    // The empty name comes first, as an ordinary key.
    std::vector<std::string> names{""};
    for (int i = 0; i < 200; ++i)
        names.push_back("n" + std::to_string(i));
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(map.emplace(names[i], int(i)).second);
    // A duplicate emplace reports false and leaves the stored value alone.
    EXPECT_FALSE(map.emplace("n7", -1).second);
    // Erases every even index, the empty name included: 101 of the 201 names, leaving 100.
    for (std::size_t i = 0; i < names.size(); i += 2)
        EXPECT_EQ(map.erase(names[i]), 1u) << names[i];
    EXPECT_EQ(map.size(), names.size() / 2);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i % 2)
            EXPECT_EQ(map.at(names[i]), int(i)) << names[i];
        else
            EXPECT_FALSE(map.contains(names[i])) << names[i];
    }
    std::size_t seen = 0;
    for (const auto &[name, value]: map) {
        // Each value is its name's index, so it ties every visited entry back to its key.
        EXPECT_EQ(names[std::size_t(value)], name.str());
        ++seen;
    }
    // Iteration must visit each remaining entry once, no more and no fewer.
    EXPECT_EQ(seen, map.size());
}

TEST(NodeArena, CopyLiesInCopyOrderAndGoesWithTheArena)
{
    // A name long enough to count among the long texts the arena takes over.
    const std::string long_name(40, 'n');
    NodePtr<Return> ret = make_node<Return>();
    ret->expression = binary(ref("a"), "*", call(long_name, lit("2.0")));
    Block original = block(function("float", long_name, params(var("float", "a")), block(std::move(ret))));

    // Made before any arena scope, so it is allocated as usual.
    NodePtr<Expression> outsider = lit("1");
    {
        NodeArena arena;
        Block copy;
        {
            // While the scope lives, the copy's nodes are allocated in the arena.
            const NodeArena::Scope scope(&arena);
            copy = original;
        }
        expect_deep_copy(original, copy);
        std::vector<const Node *> allocated;
        for (const Node *node: walk(copy).nodes) {
            // Blocks are held by value inside their owners, so they are not separate allocations.
            if (!dynamic_cast<const Block *>(node))
                allocated.push_back(node);
        }
        // Each node's size and the bytes of the array it owns.
        const std::size_t element = sizeof(RefPtr<Node>);
        // Copy order: the function, its parameter, then its body's return, the product, its
        // operands and the call's literal. The function and the call each own a one-element array.
        const std::vector<std::tuple<const std::type_info *, std::size_t, std::size_t>> expected{
            {&typeid(FunctionDeclaration), sizeof(FunctionDeclaration), element},
            {&typeid(VariableDeclaration), sizeof(VariableDeclaration), 0},
            {&typeid(Return), sizeof(Return), 0},
            {&typeid(BinaryExpression), sizeof(BinaryExpression), 0},
            {&typeid(VariableReference), sizeof(VariableReference), 0},
            {&typeid(FunctionCall), sizeof(FunctionCall), element},
            {&typeid(Literal), sizeof(Literal), 0}};
        // Rounds up to a multiple of alignof(Node); with an alignment of 8, 41 becomes 48.
        const auto aligned = [](std::size_t size) { return (size + alignof(Node) - 1) / alignof(Node) * alignof(Node); };
        ASSERT_EQ(allocated.size(), expected.size());
        for (std::size_t i = 0; i < allocated.size(); ++i) {
            const auto &node = *allocated[i];
            EXPECT_EQ(typeid(node), *std::get<0>(expected[i])) << "node " << i;
            if (i > 0) {
                // The next node starts after the previous node's rounded size plus the rounded
                // bytes of the array it owns.
                const std::size_t step = aligned(std::get<1>(expected[i - 1])) + aligned(std::get<2>(expected[i - 1]));
                EXPECT_EQ(reinterpret_cast<const char *>(allocated[i]) - reinterpret_cast<const char *>(allocated[i - 1]),
                          static_cast<std::ptrdiff_t>(step))
                    << "node " << i;
            }
        }
        // The body's element follows the Literal, the block's follows that.
        const char *last = reinterpret_cast<const char *>(allocated.back()) + aligned(sizeof(Literal));
        const auto *body_element = reinterpret_cast<const char *>(&nth<FunctionDeclaration>(copy, 0).body.statements.front());
        const auto *outer_element = reinterpret_cast<const char *>(&copy.statements.front());
        // The body's list element lies just past that end, and the outer block's element lies just
        // past the body's.
        EXPECT_GT(body_element, last);
        EXPECT_LT(body_element, last + 64);
        EXPECT_GT(outer_element, body_element);
        EXPECT_LT(outer_element, body_element + 64);

        // Freeing the copy inside the scope hands its memory back with the arena, while the
        // outsider, made elsewhere, is freed as usual.
        const NodeArena::Scope scope(&arena);
        copy = Block();
        outsider = nullptr;
    }
    // The original was only read, so its nodes and long texts are intact.
    EXPECT_EQ(nth<FunctionDeclaration>(original, 0).name, long_name);
}
