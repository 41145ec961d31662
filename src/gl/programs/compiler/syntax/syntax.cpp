/*
 * Defines the constructors that differ from the defaults, the arena that hands out node memory,
 * and each node class's clone and visit. Each clone copy-constructs its node, so NodePtr and
 * container members clone their children while plain pointers are copied unchanged. Each visit
 * calls the visitor overload for the class's own static type.
 */
#include "gl/programs/compiler/syntax/syntax.h"

#include "gl/programs/compiler/syntax/node_visitor.h"

#include <algorithm>
#include <functional>
#include <new>
#include <utility>

namespace Orv::GL::ProgramSyntax {

StructDeclaration::StructDeclaration()
{
    // Struct members print inside braces, unlike a stage's content.
    members.use_braces = true;
}

InterfaceBlock::InterfaceBlock()
{
    members.use_braces = true;
}

// The self-reference is re-pointed. For a definition D with D.definition == &D, the copy C gets
// C.definition == &C. A prototype's copy keeps the original's definition. Parameters and body
// clone through their container and Block copies.
FunctionDeclaration::FunctionDeclaration(const FunctionDeclaration &other)
    : Statement(other),
      return_type(other.return_type),
      name(other.name),
      parameters(other.parameters),
      definition(other.definition == &other ? this : other.definition),
      body(other.body)
{
}

NodeArena::~NodeArena()
{
    // Frees each chunk as raw memory with the operator delete that matches take's operator new. No
    // destructors run here.
    for (const Chunk &chunk: chunks)
        ::operator delete(chunk.begin);
}

// Bump allocation from [next, end). The size is rounded up to pointer alignment: with 8-byte
// pointers, 20 becomes 24.
void *NodeArena::take(std::size_t size)
{
    // Nodes and list elements hold pointers: their alignment is enough.
    size = (size + alignof(void *) - 1) & ~(alignof(void *) - 1);
    if (static_cast<std::size_t>(end - next) < size) {
        // Chunks double from a small first one: many trees kept are those
        // of a few statements.
        const std::size_t grown = std::min(chunk_size, first_chunk_size << std::min<std::size_t>(chunks.size(), 8));
        // A long array gets a chunk of its own; the current one stays.
        const bool own = size > grown / 4;
        // After k chunks, a shared chunk is first_chunk_size << min(k, 8), capped at chunk_size.
        // Any request larger than a quarter of that gets a chunk of exactly its size.
        const std::size_t length = own ? size : grown;
        // Reserving first means push_back cannot throw after operator new, so the new chunk is
        // always recorded.
        chunks.reserve(chunks.size() + 1);
        char *chunk = static_cast<char *>(::operator new(length));
        chunks.push_back(Chunk{chunk, chunk + length});
        // next and end are left alone, so later small requests keep filling the current chunk.
        if (own)
            return chunk;
        next = chunk;
        end = chunk + length;
    }
    // Returns the old next and moves next past the block.
    return std::exchange(next, next + size);
}

bool NodeArena::owns(const void *block) const noexcept
{
    // std::less_equal gives a total order over pointers from different allocations, where a raw <=
    // would be unspecified.
    const std::less_equal<const void *> not_after;
    for (const Chunk &chunk: chunks) {
        // True when begin <= block < end for this chunk. Chunks are checked one by one, so the
        // cost grows with their number.
        if (not_after(chunk.begin, block) && !not_after(chunk.end, block))
            return true;
    }
    return false;
}

Stage::Stage(StageType type): type(type) {}

// The shared stage is always of type SHARED. Stages for sections are added to the list.
Module::Module(): shared(SHARED) {}

// Each class copies itself and dispatches as its own static type.

Block *Block::clone() const { return new Block(*this); }
// Inside each visit, *this has the class's own static type, so overload resolution selects that
// class's operation without casts.
void Block::visit(NodeVisitor &visitor) { visitor.visit(*this); }

Layout *Layout::clone() const { return new Layout(*this); }
void Layout::visit(NodeVisitor &visitor) { visitor.visit(*this); }

Literal *Literal::clone() const { return new Literal(*this); }
void Literal::visit(NodeVisitor &visitor) { visitor.visit(*this); }

ParenthesizedExpression *ParenthesizedExpression::clone() const { return new ParenthesizedExpression(*this); }
void ParenthesizedExpression::visit(NodeVisitor &visitor) { visitor.visit(*this); }

VariableReference *VariableReference::clone() const { return new VariableReference(*this); }
void VariableReference::visit(NodeVisitor &visitor) { visitor.visit(*this); }

MemberAccess *MemberAccess::clone() const { return new MemberAccess(*this); }
void MemberAccess::visit(NodeVisitor &visitor) { visitor.visit(*this); }

UnaryExpression *UnaryExpression::clone() const { return new UnaryExpression(*this); }
void UnaryExpression::visit(NodeVisitor &visitor) { visitor.visit(*this); }

BinaryExpression *BinaryExpression::clone() const { return new BinaryExpression(*this); }
void BinaryExpression::visit(NodeVisitor &visitor) { visitor.visit(*this); }

Assignment *Assignment::clone() const { return new Assignment(*this); }
// Calls visit(Assignment &), which NodeVisitor forwards to the BinaryExpression operation.
void Assignment::visit(NodeVisitor &visitor) { visitor.visit(*this); }

FunctionCall *FunctionCall::clone() const { return new FunctionCall(*this); }
void FunctionCall::visit(NodeVisitor &visitor) { visitor.visit(*this); }

ExpressionStatement *ExpressionStatement::clone() const { return new ExpressionStatement(*this); }
void ExpressionStatement::visit(NodeVisitor &visitor) { visitor.visit(*this); }

Import *Import::clone() const { return new Import(*this); }
void Import::visit(NodeVisitor &visitor) { visitor.visit(*this); }

Precision *Precision::clone() const { return new Precision(*this); }
void Precision::visit(NodeVisitor &visitor) { visitor.visit(*this); }

InterfaceLayout *InterfaceLayout::clone() const { return new InterfaceLayout(*this); }
void InterfaceLayout::visit(NodeVisitor &visitor) { visitor.visit(*this); }

StructDeclaration *StructDeclaration::clone() const { return new StructDeclaration(*this); }
void StructDeclaration::visit(NodeVisitor &visitor) { visitor.visit(*this); }

VariableDeclaration *VariableDeclaration::clone() const { return new VariableDeclaration(*this); }
void VariableDeclaration::visit(NodeVisitor &visitor) { visitor.visit(*this); }

InterfaceBlock *InterfaceBlock::clone() const { return new InterfaceBlock(*this); }
void InterfaceBlock::visit(NodeVisitor &visitor) { visitor.visit(*this); }

FunctionDeclaration *FunctionDeclaration::clone() const { return new FunctionDeclaration(*this); }
// The clone goes through the custom copy constructor, so a definition's copy points at itself.
void FunctionDeclaration::visit(NodeVisitor &visitor) { visitor.visit(*this); }

Conditional *Conditional::clone() const { return new Conditional(*this); }
void Conditional::visit(NodeVisitor &visitor) { visitor.visit(*this); }

Iteration *Iteration::clone() const { return new Iteration(*this); }
void Iteration::visit(NodeVisitor &visitor) { visitor.visit(*this); }

Passthrough *Passthrough::clone() const { return new Passthrough(*this); }
void Passthrough::visit(NodeVisitor &visitor) { visitor.visit(*this); }

Return *Return::clone() const { return new Return(*this); }
void Return::visit(NodeVisitor &visitor) { visitor.visit(*this); }

Jump *Jump::clone() const { return new Jump(*this); }
// TraversingVisitor has no Jump operation, so walking a Jump does nothing: it has no children.
void Jump::visit(NodeVisitor &visitor) { visitor.visit(*this); }

} // namespace Orv::GL::ProgramSyntax
