// The grammar of the parser: global declarations, statements and
// expressions, by recursive descent over the token access operations.

#include "gl/programs/compiler/parse/program_parser.h"

#include "strings/format.h"

#include <algorithm>

namespace Orv::GL {

using namespace ProgramSyntax;

// Children are parsed one level below the node that holds them. Only the
// nodes made check the limit, so a statement or an expression deeper than
// it fails as it is made, whichever way the depth came about (recursion,
// or an operand chain the parser builds in a loop).
class ProgramParser::Nesting {
public:
    // The constructor raises the parser's depth and the destructor lowers it again, also while a
    // parse error unwinds the stack, so depth follows the nodes still being parsed.
    explicit Nesting(ProgramParser &p): parser(p) { ++parser.depth; }
    ~Nesting() { --parser.depth; }
    Nesting(const Nesting &) = delete;
    Nesting &operator=(const Nesting &) = delete;

private:
    ProgramParser &parser;
};

// height counts levels of the node being built that depth does not hold yet. With depth 5 and an
// expression of height 3, a max_depth of 7 is exceeded (8 > 7) and parsing stops with an error.
void ProgramParser::check_depth(unsigned height) const
{
    if (depth + height > max_depth)
        parse_error(format("Nesting deeper than %u", max_depth));
}

template<class T>
NodePtr<T> ProgramParser::make_statement() const
{
    // The statement itself takes one level, checked before the node exists. source_index and
    // current_line are recorded as they stand at this call, so the node's line depends on how far
    // tokens have been read before it is made.
    check_depth(1);
    NodePtr<T> node = make_node<T>();
    node->source = source_index;
    node->line = current_line;
    return node;
}

NodePtr<Statement> ProgramParser::parse_global_declaration()
{
    // Stage changes are allowed only while the first token of a global declaration is read, and
    // are turned off before any further token access.
    allow_stage_change = true;
    // Copied: the look further ahead below replaces the peeked text.
    const std::string first = peek_token();
    const std::string_view token = first;
    allow_stage_change = false;

    if (token == "import")
        return parse_import();
    if (token == "precision")
        return parse_precision();
    if (token == "layout") {
        NodePtr<Layout> layout = parse_layout();
        // Only "layout(...)" followed by an interface qualifier and ";", as in "layout(...) in;",
        // becomes a layout for the whole interface; anything else hands the layout to the variable
        // declaration that follows.
        if (is_interface_qualifier(peek_token()) && peek_token(1) == ";") {
            NodePtr<InterfaceLayout> statement = make_statement<InterfaceLayout>();
            statement->interface = parse_token();
            statement->layout.qualifiers = layout->qualifiers;
            expect(";");
            return statement;
        }
        NodePtr<VariableDeclaration> variable = parse_variable_declaration();
        variable->layout = std::move(layout);
        return variable;
    }
    if (token == "struct")
        return parse_struct_declaration();
    // After "uniform", "in" or "out", a type or another qualifier means a variable ("uniform vec4
    // color;"); any other word is taken as the name of an interface block ("uniform Lights { ...
    // }").
    if (is_interface_qualifier(token)) {
        const std::string &next = peek_token(1);
        if (is_type(next) || is_qualifier(next))
            return parse_variable_declaration();
        return parse_interface_block();
    }
    if (is_qualifier(token))
        return parse_variable_declaration();
    // Index 0 is the type and index 1 the name, so a "(" at index 2 ("vec4 f(") marks a function
    // and anything else a variable.
    if (is_type(token)) {
        if (peek_token(2) == "(")
            return parse_function_declaration();
        return parse_variable_declaration();
    }
    // An empty token means the input has ended; the null result ends the loop in parse_source.
    if (token.empty())
        return nullptr;
    syntax_error("a global declaration");
}

NodePtr<Import> ProgramParser::parse_import()
{
    // Imports are checked against the stage being filled, so an import after a stage change is
    // rejected.
    if (cur_stage != &module->shared)
        parse_error("Imports are only allowed in the shared section");
    expect("import");
    NodePtr<Import> import = make_statement<Import>();
    import->module = expect_identifier();
    expect(";");
    return import;
}

NodePtr<Precision> ProgramParser::parse_precision()
{
    expect("precision");
    NodePtr<Precision> precision = make_statement<Precision>();
    // Both words are read first and tested after, so "precision highp float;" passes, while an
    // unknown qualifier or a non-builtin type fails with that token shown.
    precision->precision = parse_token();
    if (!is_precision_qualifier(precision->precision))
        syntax_error("a precision qualifier");
    precision->type = parse_token();
    if (!is_builtin_type(precision->type))
        syntax_error("a builtin type");
    expect(";");
    return precision;
}

NodePtr<Layout> ProgramParser::parse_layout()
{
    expect("layout");
    expect("(");
    NodePtr<Layout> layout = make_node<Layout>();
    // Qualifiers are comma-separated, each a word with an optional "=" and one value token; an
    // empty "layout()" or a trailing comma fails because ")" is read where a name should be.
    for (;;) {
        Layout::Qualifier qualifier;
        qualifier.identifier = parse_token();
        if (qualifier.identifier == ")")
            syntax_error("a layout qualifier name");
        if (check("="))
            qualifier.value = parse_token();
        layout->qualifiers.push_back(std::move(qualifier));
        if (check(")"))
            return layout;
        expect(",");
    }
}

NodePtr<StructDeclaration> ProgramParser::parse_struct_declaration()
{
    expect("struct");
    NodePtr<StructDeclaration> declaration = make_statement<StructDeclaration>();
    // Members are parsed one level below the declaration.
    Nesting nest(*this);
    declaration->name = expect_name();
    parse_block(declaration->members, true);
    expect(";");
    // The name becomes a type only after the closing ";", so members cannot use the struct's own
    // name as a type, while every later declaration can.
    declared_types.insert(declaration->name);
    return declaration;
}

NodePtr<InterfaceBlock> ProgramParser::parse_interface_block()
{
    NodePtr<InterfaceBlock> block = make_statement<InterfaceBlock>();
    Nesting nest(*this);
    block->interface = parse_token();
    block->name = expect_name();
    parse_block(block->members, true);
    // The interface word was already checked by the caller. A missing ";" after the members means
    // an instance name follows, optionally marked as an array by an empty "[]"; a size inside the
    // brackets is a syntax error.
    if (!check(";")) {
        block->instance_name = expect_name();
        if (check("[")) {
            block->array = true;
            expect("]");
        }
        expect(";");
    }
    return block;
}

NodePtr<VariableDeclaration> ProgramParser::parse_variable_declaration()
{
    NodePtr<VariableDeclaration> variable = make_statement<VariableDeclaration>();
    Nesting nest(*this);
    // Qualifiers may come in any order and may repeat; a later one of the same kind replaces the
    // earlier one, and a qualifier of none of the tested kinds is stored as the precision.
    for (std::string token = peek_token(); is_qualifier(token); token = peek_token()) {
        parse_token();
        if (token == "const")
            variable->constant = true;
        else if (is_interface_qualifier(token))
            variable->interface = token;
        else if (is_sampling_qualifier(token))
            variable->sampling = token;
        else if (is_interpolation_qualifier(token))
            variable->interpolation = token;
        else
            variable->precision = token;
    }
    variable->type = expect_type();
    variable->name = expect_name();
    // "[]" leaves array_size empty; "[expr]" parses the size as an expression.
    if (check("[")) {
        variable->array = true;
        if (!check("]")) {
            variable->array_size = parse_expression();
            expect("]");
        }
    }
    if (check("="))
        variable->initializer = parse_expression();
    expect(";");
    return variable;
}

NodePtr<FunctionDeclaration> ProgramParser::parse_function_declaration()
{
    NodePtr<FunctionDeclaration> function = make_statement<FunctionDeclaration>();
    Nesting nest(*this);
    function->return_type = expect_type();
    function->name = expect_name();
    expect("(");
    for (;;) {
        // ")" ends the parameter list; then "{" gives a definition whose body is parsed here, and
        // ";" gives a bare prototype.
        if (peek_token() == ")") {
            parse_token();
            const std::string next = peek_token();
            if (next == "{") {
                // A declaration that carries its own body points at itself as its definition.
                function->definition = function.get();
                parse_block(function->body, true);
            } else if (next == ";") {
                parse_token();
            } else {
                syntax_error("'{' or ';'");
            }
            return function;
        }
        // A comma is required before every parameter except the first, so "f()" and "f(int a, int
        // b)" parse, while a leading or trailing comma fails in expect_type.
        if (!function->parameters.empty())
            expect(",");
        // Parameters keep the defaults of a node no source holds.
        check_depth(1);
        NodePtr<VariableDeclaration> parameter = make_node<VariableDeclaration>();
        const std::string &token = peek_token();
        // At most one of in, out or inout is taken; any other qualifier before the type fails in
        // expect_type.
        if (token == "in" || token == "out" || token == "inout")
            parameter->interface = parse_token();
        parameter->type = expect_type();
        parameter->name = expect_name();
        function->parameters.push_back(std::move(parameter));
    }
}

void ProgramParser::parse_block(Block &block, bool require_braces)
{
    // The block counts one level itself, and its statements one more through nest.
    check_depth(1);
    Nesting nest(*this);
    if (require_braces || peek_token() == "{") {
        expect("{");
        while (peek_token() != "}")
            block.statements.push_back(parse_statement());
        // Braces are kept whenever they were required; otherwise only when the block holds other
        // than one statement, so "{ x; }" after an if drops its braces while "{}" keeps them.
        block.use_braces = require_braces || block.statements.size() != 1;
        expect("}");
    } else {
        // Without braces the block is a single statement, so "else if" nests the next conditional
        // inside else_body.
        block.statements.push_back(parse_statement());
        block.use_braces = block.statements.size() != 1;
    }
}

NodePtr<Statement> ProgramParser::parse_statement()
{
    // Every use below comes before the next token access.
    const std::string_view token = peek_token();
    if (token == "if")
        return parse_conditional();
    if (token == "for")
        return parse_for();
    if (token == "while")
        return parse_while();
    if (token == "passthrough")
        return parse_passthrough();
    if (token == "return")
        return parse_return();
    // Jumps keep their keyword and take no operand.
    if (token == "break" || token == "continue" || token == "discard") {
        NodePtr<Jump> jump = make_statement<Jump>();
        jump->keyword = parse_token();
        expect(";");
        return jump;
    }
    // A qualifier or a known type, struct names included, starts a declaration; anything else is
    // parsed as an expression.
    if (is_qualifier(token) || is_type(token))
        return parse_variable_declaration();
    // End of input inside a block fails here rather than being parsed as an expression.
    if (token.empty())
        syntax_error("a statement");
    // The statement is made at the current depth and its expression one level below it.
    NodePtr<ExpressionStatement> statement = make_statement<ExpressionStatement>();
    Nesting nest(*this);
    statement->expression = parse_expression();
    expect(";");
    return statement;
}

NodePtr<Conditional> ProgramParser::parse_conditional()
{
    expect("if");
    NodePtr<Conditional> conditional = make_statement<Conditional>();
    Nesting nest(*this);
    parse_condition_and_body(conditional->condition, conditional->body);
    // The else is taken by the innermost if whose body was just parsed, so in "if (a) if (b) x;
    // else y;" it belongs to the second if.
    if (peek_token() == "else") {
        parse_token();
        parse_block(conditional->else_body, false);
    }
    return conditional;
}

NodePtr<Iteration> ProgramParser::parse_for()
{
    expect("for");
    NodePtr<Iteration> iteration = make_statement<Iteration>();
    Nesting nest(*this);
    expect("(");
    const std::string first = peek_token();
    // A type word makes the initializer a declaration, which consumes its own ";"; otherwise an
    // optional expression is parsed and the ";" is read here.
    if (is_type(first)) {
        iteration->init_statement = parse_statement();
    } else {
        if (first != ";") {
            // Keeps the defaults of a node no source holds.
            check_depth(1);
            NodePtr<ExpressionStatement> init = make_node<ExpressionStatement>();
            {
                // The inner nesting puts the expression one level below the init statement, as
                // parse_statement does.
                Nesting inner(*this);
                init->expression = parse_expression();
            }
            iteration->init_statement = std::move(init);
        }
        expect(";");
    }
    // Condition and loop expression are both optional, so "for (;;)" gives an iteration with
    // neither.
    if (peek_token() != ";")
        iteration->condition = parse_expression();
    expect(";");
    if (peek_token() != ")")
        iteration->loop_expression = parse_expression();
    expect(")");
    parse_block(iteration->body, false);
    return iteration;
}

NodePtr<Iteration> ProgramParser::parse_while()
{
    expect("while");
    NodePtr<Iteration> iteration = make_statement<Iteration>();
    Nesting nest(*this);
    // A while loop is an Iteration with only a condition and a body.
    parse_condition_and_body(iteration->condition, iteration->body);
    return iteration;
}

void ProgramParser::parse_condition_and_body(NodePtr<Expression> &condition, Block &body)
{
    expect("(");
    condition = parse_expression();
    expect(")");
    parse_block(body, false);
}

NodePtr<Passthrough> ProgramParser::parse_passthrough()
{
    expect("passthrough");
    NodePtr<Passthrough> passthrough = make_statement<Passthrough>();
    Nesting nest(*this);
    // Only in the geometry stage does passthrough take a bracketed subscript expression; elsewhere
    // ";" must follow at once.
    if (cur_stage->type == GEOMETRY) {
        expect("[");
        passthrough->subscript = parse_expression();
        expect("]");
    }
    expect(";");
    return passthrough;
}

NodePtr<Return> ProgramParser::parse_return()
{
    expect("return");
    NodePtr<Return> ret = make_statement<Return>();
    Nesting nest(*this);
    // "return;" leaves expression empty.
    if (peek_token() != ";")
        ret->expression = parse_expression();
    expect(";");
    return ret;
}

namespace {

// The first row for the token that fits: prefix rows only before an
// operand, postfix rows only after one.
const ProgramParser::Operator *find_operator(std::string_view token, bool have_operand)
{
    using Operator = ProgramParser::Operator;
    if (token.empty())
        return nullptr;
    // Rows are searched in table order and the END row stops the search; comparing first
    // characters skips most rows cheaply.
    for (const Operator *row = ProgramParser::operators; row->kind != Operator::END; ++row) {
        if (row->token[0] != token[0] || token != row->token)
            continue;
        // "++" has a postfix row before its prefix row, and "+" a prefix row before its binary
        // one. With an operand, prefix rows are skipped, so "+" finds its binary row and "++" its
        // postfix one; without an operand, postfix rows are skipped instead. Binary rows are
        // returned in both cases.
        if (row->kind == (have_operand ? Operator::PREFIX : Operator::POSTFIX))
            continue;
        return row;
    }
    return nullptr;
}

} // namespace

// The height of the expression built so far is tracked alongside it, so
// that an operand chain grown in this loop (a+a+...+a) is held to the
// depth limit as well as a nesting that recurses.
NodePtr<Expression> ProgramParser::parse_expression(unsigned limit)
{
    // Whatever comes is at least one level; checked before any recursion.
    check_depth(1);
    // A limit of 0 accepts every operator; otherwise an operator whose precedence is at least
    // limit ends the expression and is left to the caller. In "a*b+c" the right operand of "*"
    // stops before "+" (precedence 5), and the outer loop builds (a*b)+c; in "a+b*c" the operand
    // of "+" goes on through "*" (precedence 4), giving a+(b*c).
    NodePtr<Expression> result;
    unsigned height = 0;
    // The reference that a "(" may call.
    const VariableReference *function = nullptr;
    for (;;) {
        // Every use below comes before the next token access.
        const std::string_view token = peek_token();
        // Whether an operand is already held chooses between the prefix and the postfix rows.
        const Operator *oper = find_operator(token, static_cast<bool>(result));
        if (token == ";" || token == ")" || token == "]" || token == "," ||
            (oper && limit != 0 && oper->precedence >= limit)) {
            // An expression that ends before any operand, such as "()" or "x = ;", is an error;
            // otherwise its height goes back to the caller through expression_height.
            if (!result)
                syntax_error("an expression");
            expression_height = height;
            return result;
        }

        if (result) {
            // Only a bare identifier right before "(" names a function: function is cleared after
            // every postfix, member or binary step, so "a.b(x)" fails, and a parenthesis never
            // sets it, so "(f)(x)" fails too. function points into result, which lives until the
            // call's value is assigned to it.
            if (token == "(") {
                if (!function)
                    parse_error("Syntax error before '(': function name must be an identifier");
                result = parse_function_call(*function);
                height = expression_height;
            } else if (token == ".") {
                parse_token();
                // Member access and postfix nodes are made without a check of their own; the
                // height they add is checked at the end of the loop.
                NodePtr<MemberAccess> access = make_node<MemberAccess>();
                access->left = std::move(result);
                access->member = expect_identifier();
                result = std::move(access);
                ++height;
            } else if (!oper) {
                syntax_error("an operator");
            } else if (oper->kind == Operator::POSTFIX) {
                NodePtr<UnaryExpression> unary = make_node<UnaryExpression>();
                unary->oper = parse_token();
                unary->expression = std::move(result);
                unary->prefix = false;
                result = std::move(unary);
                ++height;
            } else {
                result = parse_binary(result, *oper);
                // A binary node is one level above its taller operand: "a+b" has height 2 and
                // "a+b+c", built in this loop, has 3; "a+(b+c)" reaches 4 because the parenthesis
                // adds a level over the inner 2.
                height = std::max(height, expression_height) + 1;
            }
            function = nullptr;
        } else if (token == "(") {
            // The inner expression is parsed one level deeper and may hold any operator, since ")"
            // ends it.
            parse_token();
            NodePtr<ParenthesizedExpression> paren = make_node<ParenthesizedExpression>();
            {
                Nesting nest(*this);
                paren->expression = parse_expression();
            }
            expect(")");
            result = std::move(paren);
            height = expression_height + 1;
        } else if ((!token.empty() && token[0] >= '0' && token[0] <= '9') || token == "true" || token == "false") {
            NodePtr<Literal> literal = make_node<Literal>();
            literal->token = parse_token();
            result = std::move(literal);
            height = 1;
        } else if (is_identifier(token)) {
            NodePtr<VariableReference> reference = make_node<VariableReference>();
            reference->name = expect_identifier();
            function = reference.get();
            result = std::move(reference);
            height = 1;
        } else if (oper && oper->kind == Operator::PREFIX) {
            NodePtr<UnaryExpression> unary = make_node<UnaryExpression>();
            unary->oper = parse_token();
            {
                Nesting nest(*this);
                // The operand stops at any operator of at least this precedence, so "-a*b" gives
                // (-a)*b.
                unary->expression = parse_expression(oper->precedence + oper->assoc);
            }
            result = std::move(unary);
            height = expression_height + 1;
        } else {
            syntax_error("an expression");
        }
        // Each step checks the whole height again, which catches chains built here without
        // recursion.
        check_depth(height);
    }
}

NodePtr<BinaryExpression> ProgramParser::parse_binary(NodePtr<Expression> &left, const Operator &oper)
{
    // Precedence 16 marks the assignment operators, which get an Assignment node; the others get a
    // plain BinaryExpression.
    NodePtr<BinaryExpression> binary =
        oper.precedence == 16 ? NodePtr<BinaryExpression>(make_node<Assignment>()) : make_node<BinaryExpression>();
    binary->left = std::move(left);
    binary->oper = parse_token();
    Nesting nest(*this);
    // A subscript is parsed to its "]" with no precedence limit, and "]" is kept in after.
    if (binary->oper == "[") {
        binary->right = parse_expression();
        expect("]");
        binary->after = Word::fixed("]");
    } else {
        // Equal precedence ends a left-to-right operand, so those group to
        // the left; right-to-left ones (assignments, "?" and ":") nest.
        binary->right = parse_expression(oper.precedence + oper.assoc);
    }
    return binary;
}

NodePtr<FunctionCall> ProgramParser::parse_function_call(const VariableReference &function)
{
    NodePtr<FunctionCall> call = make_node<FunctionCall>();
    call->name = function.name;
    // A call whose name is a type is marked as a constructor.
    call->constructor = is_type(call->name);
    expect("(");
    Nesting nest(*this);
    unsigned height = 0;
    // Arguments are split at top-level commas, since "," ends each argument expression. The call
    // is one level above its tallest argument, so "f()" has height 1 and "f(a+b)" has height 3.
    for (;;) {
        if (check(")"))
            break;
        if (!call->arguments.empty())
            expect(",");
        call->arguments.push_back(parse_expression());
        height = std::max(height, expression_height);
    }
    expression_height = height + 1;
    return call;
}

} // namespace Orv::GL
