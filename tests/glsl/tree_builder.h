#pragma once
// Syntax trees built by hand, tersely, as the parser would build them:
//
//   using namespace GlslTest;
//   Stage fragment = stage(FRAGMENT,
//       at(1, uniform("float", "k")),
//       at(3, function("void", "main", params(),
//           block(at(4, expr(assign(ref("color"), call("vec4", lit("1.0")))))))));
//
// Every helper returns a new node (a NodePtr to its own class) or a new
// Block, Stage or container by value. Children are taken by rvalue and
// moved in, never copied, so a node built here is the very node the tree
// holds: keep a NodePtr (assign it, which shares) or a plain pointer before
// handing it over to compare addresses later. Statements start at source 0,
// line 1; at() places them. Text fields a helper does not take stay as the
// defaults; set them on the returned node.

#include "gl/programs/compiler/syntax/syntax.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

namespace GlslTest {

using namespace Orv::GL::ProgramSyntax;
using Orv::RefPtr;

// Expressions.

inline NodePtr<Literal> lit(std::string token)
{
    NodePtr<Literal> node = make_node<Literal>();
    node->token = std::move(token);
    return node;
}

inline NodePtr<VariableReference> ref(std::string name)
{
    NodePtr<VariableReference> node = make_node<VariableReference>();
    node->name = std::move(name);
    return node;
}

inline NodePtr<ParenthesizedExpression> paren(NodePtr<Expression> &&expression)
{
    NodePtr<ParenthesizedExpression> node = make_node<ParenthesizedExpression>();
    node->expression = std::move(expression);
    return node;
}

inline NodePtr<MemberAccess> member(NodePtr<Expression> &&left, std::string member)
{
    NodePtr<MemberAccess> node = make_node<MemberAccess>();
    node->left = std::move(left);
    node->member = std::move(member);
    return node;
}

// A prefix operator; postfix() for "i++".
inline NodePtr<UnaryExpression> unary(std::string oper, NodePtr<Expression> &&operand)
{
    NodePtr<UnaryExpression> node = make_node<UnaryExpression>();
    node->oper = std::move(oper);
    node->expression = std::move(operand);
    return node;
}

inline NodePtr<UnaryExpression> postfix(NodePtr<Expression> &&operand, std::string oper)
{
    NodePtr<UnaryExpression> node = unary(std::move(oper), std::move(operand));
    node->prefix = false;
    return node;
}

template<class T = BinaryExpression>
NodePtr<T> binary(NodePtr<Expression> &&left, std::string oper, NodePtr<Expression> &&right)
{
    NodePtr<T> node = make_node<T>();
    node->left = std::move(left);
    node->oper = std::move(oper);
    node->right = std::move(right);
    return node;
}

// a[i]
inline NodePtr<BinaryExpression> subscript(NodePtr<Expression> &&array, NodePtr<Expression> &&index)
{
    NodePtr<BinaryExpression> node = binary(std::move(array), "[", std::move(index));
    node->after = "]";
    return node;
}

inline NodePtr<Assignment> assign(NodePtr<Expression> &&target, NodePtr<Expression> &&value,
                                  std::string oper = "=")
{
    return binary<Assignment>(std::move(target), std::move(oper), std::move(value));
}

template<class... Arguments>
NodePtr<FunctionCall> call(std::string name, Arguments &&...arguments)
{
    NodePtr<FunctionCall> node = make_node<FunctionCall>();
    node->name = std::move(name);
    (node->arguments.emplace_back(std::forward<Arguments>(arguments)), ...);
    return node;
}

// Statements. An expression given where a statement is expected becomes an
// ExpressionStatement.

inline NodePtr<ExpressionStatement> expr(NodePtr<Expression> &&expression)
{
    NodePtr<ExpressionStatement> node = make_node<ExpressionStatement>();
    node->expression = std::move(expression);
    return node;
}

template<class T>
NodePtr<Statement> statement(NodePtr<T> &&node)
{
    if constexpr (std::is_base_of_v<Statement, T>)
        return std::move(node);
    else
        return expr(std::move(node));
}

// Another pointer to the same node, to hand to a helper while keeping one.
template<class T>
NodePtr<T> share(const NodePtr<T> &node)
{
    NodePtr<T> shared;
    shared = node;
    return shared;
}

// Places a statement: a line of the main source, or of the source given.
template<class T>
NodePtr<T> at(int line, NodePtr<T> &&node, int source = 1)
{
    node->source = source;
    node->line = line;
    return std::move(node);
}

template<class... Statements>
Block block(Statements &&...statements)
{
    Block block;
    (block.statements.push_back(statement(std::forward<Statements>(statements))), ...);
    return block;
}

// A block the parser would print in braces.
template<class... Statements>
Block braced(Statements &&...statements)
{
    Block block = GlslTest::block(std::forward<Statements>(statements)...);
    block.use_braces = true;
    return block;
}

inline NodePtr<VariableDeclaration> var(std::string type, std::string name,
                                        NodePtr<Expression> &&initializer = nullptr)
{
    NodePtr<VariableDeclaration> node = make_node<VariableDeclaration>();
    node->type = std::move(type);
    node->name = std::move(name);
    node->initializer = std::move(initializer);
    return node;
}

// A declaration with an interface: "uniform", "in", "out", "inout".
inline NodePtr<VariableDeclaration> interface_var(std::string interface, std::string type, std::string name)
{
    NodePtr<VariableDeclaration> node = var(std::move(type), std::move(name));
    node->interface = std::move(interface);
    return node;
}

inline NodePtr<VariableDeclaration> uniform(std::string type, std::string name)
{
    return interface_var("uniform", std::move(type), std::move(name));
}

inline NodePtr<VariableDeclaration> input(std::string type, std::string name)
{
    return interface_var("in", std::move(type), std::move(name));
}

inline NodePtr<VariableDeclaration> output(std::string type, std::string name)
{
    return interface_var("out", std::move(type), std::move(name));
}

// name[size]; a null size gives "name[]".
inline NodePtr<VariableDeclaration> array(std::string type, std::string name,
                                          NodePtr<Expression> &&size,
                                          NodePtr<Expression> &&initializer = nullptr)
{
    NodePtr<VariableDeclaration> node = var(std::move(type), std::move(name), std::move(initializer));
    node->array = true;
    node->array_size = std::move(size);
    return node;
}

// layout(location=0, std140): each qualifier as identifier, value ("" for
// none).
inline NodePtr<Layout> layout(std::initializer_list<Layout::Qualifier> qualifiers)
{
    NodePtr<Layout> node = make_node<Layout>();
    node->qualifiers = qualifiers;
    return node;
}

template<class... Parameters>
NodeArray<VariableDeclaration> params(Parameters &&...parameters)
{
    NodeArray<VariableDeclaration> array;
    (array.emplace_back(std::forward<Parameters>(parameters)), ...);
    return array;
}

// A definition: its own definition, its body braced as the parser does.
inline NodePtr<FunctionDeclaration> function(std::string return_type, std::string name,
                                             NodeArray<VariableDeclaration> &&parameters, Block &&body)
{
    NodePtr<FunctionDeclaration> node = make_node<FunctionDeclaration>();
    node->return_type = std::move(return_type);
    node->name = std::move(name);
    node->parameters = std::move(parameters);
    node->body = std::move(body);
    node->body.use_braces = true;
    node->definition = node.get();
    return node;
}

// A prototype; its definition is null until resolution.
inline NodePtr<FunctionDeclaration> prototype(std::string return_type, std::string name,
                                              NodeArray<VariableDeclaration> &&parameters)
{
    NodePtr<FunctionDeclaration> node = make_node<FunctionDeclaration>();
    node->return_type = std::move(return_type);
    node->name = std::move(name);
    node->parameters = std::move(parameters);
    return node;
}

inline NodePtr<Conditional> if_else(NodePtr<Expression> &&condition, Block &&body, Block &&else_body = Block())
{
    NodePtr<Conditional> node = make_node<Conditional>();
    node->condition = std::move(condition);
    node->body = std::move(body);
    node->else_body = std::move(else_body);
    return node;
}

// for(init; condition; loop): any clause may be null.
template<class Init>
NodePtr<Iteration> for_loop(NodePtr<Init> &&init, NodePtr<Expression> &&condition,
                            NodePtr<Expression> &&loop_expression, Block &&body)
{
    NodePtr<Iteration> node = make_node<Iteration>();
    if (init)
        node->init_statement = statement(std::move(init));
    node->condition = std::move(condition);
    node->loop_expression = std::move(loop_expression);
    node->body = std::move(body);
    return node;
}

inline NodePtr<Iteration> for_loop(std::nullptr_t, NodePtr<Expression> &&condition,
                                   NodePtr<Expression> &&loop_expression, Block &&body)
{
    return for_loop(NodePtr<Statement>(), std::move(condition), std::move(loop_expression), std::move(body));
}

inline NodePtr<Iteration> while_loop(NodePtr<Expression> &&condition, Block &&body)
{
    return for_loop(nullptr, std::move(condition), nullptr, std::move(body));
}

inline NodePtr<Return> ret(NodePtr<Expression> &&expression = nullptr)
{
    NodePtr<Return> node = make_node<Return>();
    node->expression = std::move(expression);
    return node;
}

inline NodePtr<Jump> jump(std::string keyword)
{
    NodePtr<Jump> node = make_node<Jump>();
    node->keyword = std::move(keyword);
    return node;
}

inline NodePtr<Passthrough> passthrough(NodePtr<Expression> &&subscript = nullptr)
{
    NodePtr<Passthrough> node = make_node<Passthrough>();
    node->subscript = std::move(subscript);
    return node;
}

inline NodePtr<Import> import(std::string module)
{
    NodePtr<Import> node = make_node<Import>();
    node->module = std::move(module);
    return node;
}

inline NodePtr<Precision> precision(std::string precision, std::string type)
{
    NodePtr<Precision> node = make_node<Precision>();
    node->precision = std::move(precision);
    node->type = std::move(type);
    return node;
}

// layout(triangles) in;
inline NodePtr<InterfaceLayout> interface_layout(std::string interface,
                                                 std::initializer_list<Layout::Qualifier> qualifiers)
{
    NodePtr<InterfaceLayout> node = make_node<InterfaceLayout>();
    node->interface = std::move(interface);
    node->layout.qualifiers = qualifiers;
    return node;
}

template<class... Members>
NodePtr<StructDeclaration> struct_decl(std::string name, Members &&...members)
{
    NodePtr<StructDeclaration> node = make_node<StructDeclaration>();
    node->name = std::move(name);
    node->members = braced(std::forward<Members>(members)...);
    return node;
}

template<class... Members>
NodePtr<InterfaceBlock> interface_block(std::string interface, std::string name, Members &&...members)
{
    NodePtr<InterfaceBlock> node = make_node<InterfaceBlock>();
    node->interface = std::move(interface);
    node->name = std::move(name);
    node->members = braced(std::forward<Members>(members)...);
    return node;
}

// Stages.

template<class... Statements>
Stage stage(StageType type, Statements &&...statements)
{
    Stage stage(type);
    stage.content = block(std::forward<Statements>(statements)...);
    return stage;
}

// Appends a stage to a module, linked to the one before it.
inline Stage &add_stage(Module &module, Stage &&stage)
{
    Stage *previous = module.stages.empty() ? nullptr : &module.stages.back();
    Stage &added = module.stages.emplace_back(std::move(stage));
    added.previous = previous;
    return added;
}

// The i-th statement of a block, as its own class.
template<class T = Statement>
T &nth(Block &block, std::size_t i)
{
    auto it = block.statements.begin();
    std::advance(it, i);
    return dynamic_cast<T &>(**it);
}

} // namespace GlslTest
