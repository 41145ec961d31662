#pragma once
// The syntax tree of the engine's shading-language dialect.
//
// The parser builds one tree per source, the compiler passes rewrite it in
// place and the GLSL writer prints it. The tree records the source as
// written: keywords, qualifiers, types, operators, names and numbers are
// texts (numbers aside, mostly interned Words: see word.h), and written
// parentheses stay as ParenthesizedExpression nodes; precedence is fixed by
// the shape of the tree and never worked out again.
//
// Ownership: a node owns its children through NodePtr, NodeList, NodeArray
// and the Blocks and Layouts it embeds by value (see node_ptr.h for the
// sharing and copying rules). Every plain pointer (declaration, definition,
// linked declaration, the maps of Block and Stage, ...) is a reference into
// this tree or the built-in module; it owns nothing, is filled by the
// resolution passes, may be stale or null between passes, and is copied
// unchanged by clone. Children documented as never null must be set before
// the tree is traversed or printed.
//
// Create nodes on the heap and hand them to a NodePtr at once
// (make_node<T>()). Nothing here is thread-safe: one thread per tree.

#include "core/block_cache.h"
#include "gl/programs/compiler/syntax/node_ptr.h"
#include "gl/programs/compiler/syntax/word.h"
#include "gl/version.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Orv::GL {
class Extension;
}

namespace Orv::GL::ProgramSyntax {

class NodeVisitor;

class Node {
public:
    Node() = default;
    // A copy is a new object: its count word is its own.
    Node(const Node &) noexcept {}
    Node &operator=(const Node &) noexcept { return *this; }
    virtual ~Node() = default;

    // Kept for reuse per thread (BlockCache), or from the thread's active
    // NodeArena.
    static void *operator new(std::size_t size) { return NodeArena::allocate(size); }
    static void operator delete(void *node, std::size_t size) noexcept { NodeArena::release(node, size); }

    // The RefPtrs' count, kept in the node: one allocation per node instead
    // of two.
    std::uint32_t *ref_count_word() noexcept { return &ref_count; }

    // A deep copy of the same dynamic type, owned by the caller: children
    // are cloned with fresh counts, references are kept.
    virtual Node *clone() const = 0;
    // Calls the visitor's operation for this node's own class.
    virtual void visit(NodeVisitor &visitor) = 0;

private:
    std::uint32_t ref_count = 0;
};

class Expression: public Node {
public:
    Expression *clone() const override = 0;
};

class Statement: public Node {
public:
    Statement *clone() const override = 0;

    // 1 for the main source, 2 and up for imported modules, 0 for
    // statements that no source holds (made by a pass).
    std::int32_t source = 0;
    // The source line on which the statement was recognised.
    std::int32_t line = 1;
};

class VariableDeclaration;
class StructDeclaration;
class FunctionDeclaration;

// A scope's statements. Not a statement itself: it is embedded in the nodes
// that own a body and in each Stage.
class Block: public Node {
public:
    Block *clone() const override;
    void visit(NodeVisitor &visitor) override;

    // Printed in braces. First: it fills the padding after the count.
    bool use_braces = false;
    NodeList<Statement> statements;
    // Caches of the resolution pass: what this scope declares, by name.
    NameMap<StructDeclaration *> struct_types;
    NameMap<VariableDeclaration *> variables;
};

// The qualifiers of "layout(...)". Not a statement; embedded or held by a
// VariableDeclaration.
class Layout: public Node {
public:
    struct Qualifier {
        std::string identifier;
        // Empty when the source gave none ("std140").
        std::string value;
    };

    Layout *clone() const override;
    void visit(NodeVisitor &visitor) override;

    std::vector<Qualifier> qualifiers;
};

// Expressions.

class Literal: public Expression {
public:
    Literal *clone() const override;
    void visit(NodeVisitor &visitor) override;

    // As written: "1.0", "true".
    std::string token;
};

class ParenthesizedExpression: public Expression {
public:
    ParenthesizedExpression *clone() const override;
    void visit(NodeVisitor &visitor) override;

    NodePtr<Expression> expression; // never null
};

class VariableReference: public Expression {
public:
    VariableReference *clone() const override;
    void visit(NodeVisitor &visitor) override;

    Word name;
    VariableDeclaration *declaration = nullptr;
};

class MemberAccess: public Expression {
public:
    MemberAccess *clone() const override;
    void visit(NodeVisitor &visitor) override;

    NodePtr<Expression> left; // never null
    // A member name or a swizzle ("xyz").
    Word member;
    // The member within its struct's members Block.
    VariableDeclaration *declaration = nullptr;
};

class UnaryExpression: public Expression {
public:
    UnaryExpression *clone() const override;
    void visit(NodeVisitor &visitor) override;

    // False for a postfix operator ("i++"). First: it fills the padding
    // after the count.
    bool prefix = true;
    Word oper;
    NodePtr<Expression> expression; // never null once parsed
};

class BinaryExpression: public Expression {
public:
    BinaryExpression *clone() const override;
    void visit(NodeVisitor &visitor) override;

    NodePtr<Expression> left; // never null once parsed
    // "+", "<=", "&&", "[" ...
    Word oper;
    NodePtr<Expression> right; // never null once parsed
    // What closes the construct after the right operand: "]" for a[i].
    Word after;
};

// "=" or a compound assignment ("+="). A visitor that does not handle it
// sees it as a BinaryExpression.
class Assignment: public BinaryExpression {
public:
    Assignment *clone() const override;
    void visit(NodeVisitor &visitor) override;

    // The assigned value reads the target.
    bool self_referencing = false;
    VariableDeclaration *target_declaration = nullptr;
};

class FunctionCall: public Expression {
public:
    FunctionCall *clone() const override;
    void visit(NodeVisitor &visitor) override;

    // The name is a type. First: it fills the padding after the count.
    bool constructor = false;
    Word name;
    FunctionDeclaration *declaration = nullptr;
    NodeArray<Expression> arguments;
};

// Statements.

class ExpressionStatement: public Statement {
public:
    ExpressionStatement *clone() const override;
    void visit(NodeVisitor &visitor) override;

    NodePtr<Expression> expression; // never null
};

class Import: public Statement {
public:
    Import *clone() const override;
    void visit(NodeVisitor &visitor) override;

    std::string module;
};

// "precision mediump float;"
class Precision: public Statement {
public:
    Precision *clone() const override;
    void visit(NodeVisitor &visitor) override;

    Word precision;
    Word type;
};

// A layout for a whole interface: "layout(triangles) in;".
class InterfaceLayout: public Statement {
public:
    InterfaceLayout *clone() const override;
    void visit(NodeVisitor &visitor) override;

    // "in", "out" or "uniform".
    Word interface;
    Layout layout;
};

class StructDeclaration: public Statement {
public:
    StructDeclaration();
    StructDeclaration *clone() const override;
    void visit(NodeVisitor &visitor) override;

    Word name;
    // VariableDeclarations; printed in braces.
    Block members;
};

class VariableDeclaration: public Statement {
public:
    VariableDeclaration *clone() const override;
    void visit(NodeVisitor &visitor) override;

    bool constant = false;
    // Declared with brackets after the name. Next to constant: both fill
    // the padding after the statement's fields.
    bool array = false;
    // "centroid" or "sample".
    Word sampling;
    // "smooth", "flat" or "noperspective".
    Word interpolation;
    // "in", "out" or "uniform"; "in", "out" or "inout" on a parameter.
    Word interface;
    Word precision;
    Word type;
    StructDeclaration *type_declaration = nullptr;
    Word name;
    // Null for "[]" and for non-arrays.
    NodePtr<Expression> array_size;
    NodePtr<Expression> initializer;
    // A stage input's or output's counterpart in the neighbouring stage.
    VariableDeclaration *linked_declaration = nullptr;
    NodePtr<Layout> layout;
};

class InterfaceBlock: public Statement {
public:
    InterfaceBlock();
    InterfaceBlock *clone() const override;
    void visit(NodeVisitor &visitor) override;

    // The instance name was followed by "[]". First: it fills the padding
    // after the statement's fields.
    bool array = false;
    // "uniform", "in" or "out".
    Word interface;
    Word name;
    Block members;
    // Empty when none.
    Word instance_name;
};

class FunctionDeclaration: public Statement {
public:
    FunctionDeclaration() = default;
    // A declaration that is its own definition is its copy's definition;
    // any other definition is kept.
    FunctionDeclaration(const FunctionDeclaration &other);
    FunctionDeclaration &operator=(const FunctionDeclaration &) = delete;

    FunctionDeclaration *clone() const override;
    void visit(NodeVisitor &visitor) override;

    Word return_type;
    Word name;
    NodeArray<VariableDeclaration> parameters;
    // The declaration with the body: this one when it has one; for a
    // prototype the definition found by resolution, null while none is.
    FunctionDeclaration *definition = nullptr;
    // Empty for a prototype.
    Block body;
};

class Conditional: public Statement {
public:
    Conditional *clone() const override;
    void visit(NodeVisitor &visitor) override;

    NodePtr<Expression> condition; // never null
    Block body;
    // Empty without "else"; "else if" is an else body whose only statement
    // is a Conditional.
    Block else_body;
};

// "for" and "while".
class Iteration: public Statement {
public:
    Iteration *clone() const override;
    void visit(NodeVisitor &visitor) override;

    // The first clause of a "for": a VariableDeclaration or an
    // ExpressionStatement; null for "while" and an empty clause.
    NodePtr<Statement> init_statement;
    // Null when the clause is empty.
    NodePtr<Expression> condition;
    // The third clause of a "for"; null for "while" and an empty clause.
    NodePtr<Expression> loop_expression;
    Block body;
};

// The dialect's "passthrough" statement.
class Passthrough: public Statement {
public:
    Passthrough *clone() const override;
    void visit(NodeVisitor &visitor) override;

    // The index given in the geometry stage; null without one.
    NodePtr<Expression> subscript;
};

class Return: public Statement {
public:
    Return *clone() const override;
    void visit(NodeVisitor &visitor) override;

    // Null for "return;".
    NodePtr<Expression> expression;
};

// "break", "continue" or "discard".
class Jump: public Statement {
public:
    Jump *clone() const override;
    void visit(NodeVisitor &visitor) override;

    Word keyword;
};

// Stages and modules.

enum StageType { SHARED = 0, VERTEX = 1, GEOMETRY = 2, FRAGMENT = 3 };

// One stage of a program: its global statements, its interface as worked
// out by the passes, and what its GLSL text must declare. Not a node.
//
// A copy clones the content; type, previous, the maps, version and
// extensions are copied unchanged (the maps still point into the
// original until resolution runs again).
class Stage {
public:
    explicit Stage(StageType type);

    StageType type;
    // The stage before this one in its module; null for the shared stage
    // and the first stage.
    Stage *previous = nullptr;
    Block content;
    // By name, in the names' text order, which the printed interface and
    // locations follow. Found by any text without interning it.
    using InterfaceMap = OrderedNameMap<VariableDeclaration *>;
    InterfaceMap in_variables;
    InterfaceMap out_variables;
    // Attribute (vertex) or output (fragment) locations that the GLSL text
    // cannot carry and the program must bind.
    CachedMap<std::string, std::uint32_t> locations;
    // 0.0: none.
    Version required_version;
    // In the order they were added.
    std::vector<const Extension *> required_extensions;
};

// A whole source: the statements before the first stage section, then one
// Stage per section, each type at most once, in increasing type order.
//
// Not copyable (a copy's previous pointers would point into the original);
// moving keeps every stage where it is.
class Module {
public:
    Module();
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;
    Module(Module &&) = default;
    Module &operator=(Module &&) = default;

    Stage shared;
    std::list<Stage> stages;
};

} // namespace Orv::GL::ProgramSyntax
