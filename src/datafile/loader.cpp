/*
 * Implements Loader's dispatch of statements to actions keyed by keyword and argument signature,
 * over three paths: whole statements parsed one by one, streamed heads whose blocks stay in the
 * parser, and the direct path where the parser feeds an action its stored arguments. The current
 * statement, parser, level and the direct and streamed flags are set by Restore around each
 * dispatch and direct load, so load_sub_with and get_whole_statement, called from inside an
 * action, read the block from wherever it lives. find_action scans only the map range of one
 * keyword and keeps the best-scoring signature.
 */
#include "datafile/loader.h"

#include "datafile/data_errors.h"
#include "datafile/parser.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Orv::DataFile {

namespace {

// Sets a variable for a scope and puts its old value back on every exit.
template<class T>
class Restore {
public:
    // std::exchange writes the new value and returns the old one in one step, so saved holds what
    // the destructor puts back.
    Restore(T &variable, T value): variable(variable), saved(std::exchange(variable, value)) {}
    ~Restore() { variable = saved; }
    Restore(const Restore &) = delete;
    Restore &operator=(const Restore &) = delete;

private:
    T &variable;
    T saved;
};

// 3 a letter the action takes as it is, 1 an integer promoted to a real.
int letter_score(char statement_letter, char action_letter)
{
    if (statement_letter == action_letter)
        return 3;
    if (statement_letter == 'i' && action_letter == 'f')
        return 1;
    return 0;
}

const char *const any_signature = "*";
// Sorts above every character of a signature.
const char *const after_signatures = "~";

} // namespace

Loader::Loader() = default;

Loader::~Loader() = default;

void Loader::finish() {}

void Loader::add(const std::string &keyword, LoaderAction *action)
{
    std::unique_ptr<LoaderAction> owned(action);
    // A null action is filed under "*", which sorts before any letter signature; find_action
    // scores it 1 and then throws invalid_signature when it stays best.
    StatementKey key{keyword, owned ? owned->get_signature() : any_signature};
    actions[std::move(key)] = std::move(owned);
}

void Loader::load(Parser &parser)
{
    Statement head;
    while (parser) {
        // A key from peek means the next statement is in binary form at level 0, so it goes down
        // the direct path.
        if (parser.peek(0)) {
            load_direct(parser, 0);
            continue;
        }
        if (!parser)
            break;
        // Only the head is read here; dispatch gets the parser, so the block stays in the stream
        // for the action to load or for dispatch to skip.
        if (parser.streams()) {
            if (!parser.parse_head(0, head))
                break;
            if (!head.control)
                dispatch(head, &parser, 0);
            continue;
        }
        const Statement statement = parser.parse(true);
        // The empty statement marks the end of the input, also where the
        // stream has not reported its end yet (nothing after the closing
        // bracket of the JSON form is read): reading on would return it
        // again and again.
        if (!statement.valid)
            break;
        if (!statement.control)
            load_statement(statement);
    }
    finish();
}

void Loader::load_streamed(Parser &parser, unsigned level)
{
    Statement head;
    while (parser.parse_head(level, head))
        dispatch(head, &parser, level);
}

void Loader::load(const Statement &statement)
{
    for (const Statement &sub: statement.sub)
        load_statement(sub);
    finish();
}

void Loader::load_direct(Parser &parser, unsigned level)
{
    Restore<Parser *> parser_scope(current_parser, &parser);
    Restore<unsigned> level_scope(current_level, level);
    while (parser) {
        const StatementKey *key = parser.peek(level);
        if (!key)
            break;
        const LoaderAction &action = find_action(*key);
        Restore<bool> direct_scope(direct, true);
        if (!parser.parse_and_load(level, *this, action))
            throw std::logic_error("direct load failed");
    }
}

void Loader::load_statement(const Statement &statement)
{
    dispatch(statement, nullptr, 0);
}

void Loader::dispatch(const Statement &statement, Parser *stream, unsigned level)
{
    Restore<const Statement *> current(current_statement, &statement);
    Restore<bool> stream_scope(streamed, stream != nullptr);
    // Without a stream, the outer parser and level stay in place for actions that still need them.
    Restore<Parser *> parser_scope(current_parser, stream ? stream : current_parser);
    Restore<unsigned> level_scope(current_level, stream ? level : current_level);
    // A statement an action on the direct path loads (a block it read whole)
    // has its block in hand, not in the parser.
    Restore<bool> direct_scope(direct, false);
    try {
        const StatementKey key{statement.keyword, statement.get_signature()};
        // Auxiliary loaders are asked only when this loader has no accepting action, and the first
        // one added that accepts wins.
        if (!auxiliary_loaders.empty() && !has_action(key)) {
            for (Loader *auxiliary: auxiliary_loaders) {
                if (auxiliary->has_action(key)) {
                    auxiliary->dispatch(statement, stream, level);
                    return;
                }
            }
        }
        const LoaderAction &action = find_action(key);
        // Cleared before the action runs; load_sub_with and get_whole_statement set it when the
        // action consumed its block.
        sub_loaded = false;
        action.execute(*this, statement);
        // A streamed block the action left unread is read past.
        const bool has_sub = stream ? !sub_loaded && stream->skip_level(level + 1) > 0 : !statement.sub.empty();
        if (check_sub_loads && has_sub && !sub_loaded)
            throw std::logic_error("substatements ignored");
    } catch (const data_error &) {
        throw;
    } catch (const std::exception &error) {
        throw data_error(statement.source, statement.line, error);
    }
}

void Loader::load_sub_with(Loader &sub_loader)
{
    // On the direct path the block is the next level still in the parser; sub_loaded is left alone
    // because only dispatch reads it.
    if (direct) {
        sub_loader.load_direct(*current_parser, current_level + 1);
        sub_loader.finish();
        return;
    }
    const Statement &statement = get_statement();
    if (streamed) {
        sub_loader.load_streamed(*current_parser, current_level + 1);
    } else {
        for (const Statement &sub: statement.sub)
            sub_loader.load_statement(sub);
    }
    sub_loader.finish();
    sub_loaded = true;
}

LoaderAction &Loader::find_action(const StatementKey &key)
{
    // "" sorts before every signature and "~" after every one, so [it, end) holds exactly the
    // entries of this keyword.
    auto it = actions.lower_bound(StatementKey{key.keyword, ""});
    const auto end = actions.lower_bound(StatementKey{key.keyword, after_signatures});
    if (it == end)
        throw unknown_keyword(key.keyword);
    LoaderAction *best = nullptr;
    int best_score = 0;
    for (; it != end; ++it) {
        const std::string &signature = it->first.signature;
        // "*" scores 1, below any exact match, and only a strictly higher score replaces the best,
        // so among equals the first in sort order stays.
        const int score = signature == any_signature ? 1 : signature_match(key.signature, signature);
        if (score > best_score) {
            best_score = score;
            best = it->second.get();
        }
    }
    if (!best)
        throw invalid_signature(key.keyword, key.signature);
    return *best;
}

bool Loader::has_action(const StatementKey &key) const
{
    const auto end = actions.lower_bound(StatementKey{key.keyword, after_signatures});
    for (auto it = actions.lower_bound(StatementKey{key.keyword, ""}); it != end; ++it) {
        const std::string &signature = it->first.signature;
        if (signature == any_signature || signature_match(key.signature, signature) > 0)
            return true;
    }
    return false;
}

int Loader::signature_match(const std::string &statement_signature, const std::string &action_signature)
{
    // Every statement letter must fit the repeated letter: "fff" against "f*" gives 3, "ifi" gives
    // 1, and an empty signature keeps 3.
    if (action_signature.size() == 2 && action_signature[1] == '*') {
        int score = 3;
        for (char letter: statement_signature) {
            score = std::min(score, letter_score(letter, action_signature[0]));
            if (score == 0)
                break;
        }
        return score;
    }
    if (statement_signature.size() != action_signature.size())
        return 0;
    int score = 3;
    for (std::size_t i = 0; i < statement_signature.size() && score > 0; ++i)
        score = std::min(score, letter_score(statement_signature[i], action_signature[i]));
    // The +1 lifts an exact-length match above a repetition: "ff" against "ff" gives 4, "if"
    // against "ff" gives 1+1 = 2.
    return score > 0 ? score + 1 : 0;
}

namespace {

// The statements of one streamed level with their blocks, to any depth.
void read_level(Parser &parser, unsigned level, std::list<Statement> &statements)
{
    Statement head;
    while (parser.parse_head(level, head)) {
        Statement &statement = statements.emplace_back(head);
        read_level(parser, level + 1, statement.sub);
    }
}

} // namespace

Statement Loader::get_whole_statement()
{
    if (direct) {
        Statement whole;
        whole.valid = true;
        whole.source = current_parser->get_source();
        const unsigned level = current_level + 1;
        // Each statement at the block's level is parsed whole with its own block, until peek finds
        // none left at that level.
        while (current_parser->peek(level))
            whole.sub.push_back(current_parser->parse());
        return whole;
    }
    Statement whole = get_statement();
    if (streamed) {
        read_level(*current_parser, current_level + 1, whole.sub);
        // The block is now read, so dispatch must not skip it and strict mode must not report it
        // as ignored.
        sub_loaded = true;
    }
    return whole;
}

const Statement &Loader::get_statement() const
{
    if (!current_statement)
        throw std::logic_error("no current statement");
    return *current_statement;
}

const std::string &Loader::get_source() const
{
    return get_statement().source;
}

void Loader::add_auxiliary_loader(Loader &loader)
{
    auxiliary_loaders.push_back(&loader);
}

} // namespace Orv::DataFile
