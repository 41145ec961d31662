#pragma once

#include "core/noncopyable.h"
#include "datafile/load_value.h"
#include "datafile/loader_action.h"
#include "datafile/loader_func.h"
#include "datafile/statement.h"
#include "datafile/statement_key.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Orv::DataFile {

class Parser;

// Base of every keyword-driven loader: a table from keyword and argument
// signature to actions, which dispatches each statement to the action of
// its keyword whose signature scores best against the statement's.
//
// Owns its actions; not its auxiliary loaders, which must outlive it. A
// loader is built around one object, registers its keywords in its
// constructor and loads from one input. It keeps the statement, parser and
// level being dispatched, saved and restored around nested dispatch, so an
// action may recurse into the same loader or into a sub-loader; the same
// state makes one loader unusable from two threads at once.
//
// Errors on the statement path are wrapped once into a data_error naming the
// innermost failing statement's source and line; the direct path of the
// binary form lets them pass as thrown.
class Loader: NonCopyable {
public:
    Loader();
    virtual ~Loader();

    // Runs once after a loader's statements were consumed by load or by
    // load_sub_with; does nothing here.
    virtual void finish();

    // Files the action under the keyword and its signature, or under the
    // keyword and "*" when it is null (the keyword is known, but no
    // arguments are accepted). Replaces (and deletes at once) an action of
    // the same key. The loader owns the action from the call on, also when
    // the call throws.
    void add(const std::string &keyword, LoaderAction *action);

    // Binds the keyword to a member function of loader class L with 0 to 5
    // parameters (a LoaderFunc).
    template<class L, class... A>
    void add(const std::string &keyword, void (L::*func)(A...))
    {
        add(keyword, new LoaderFunc<L, A...>(func));
    }

    // Binds the keyword to a data member of the object class C, stored
    // through C::Loader (a LoadValue1).
    template<class C, class T>
        requires(!std::is_function_v<T>)
    void add(const std::string &keyword, T C::*member)
    {
        add(keyword, new LoadValue1<C, T>(member));
    }

    // Binds the keyword to two data members of C, two arguments in order (a
    // LoadValue2).
    template<class C, class T0, class T1>
    void add(const std::string &keyword, T0 C::*member1, T1 C::*member2)
    {
        add(keyword, new LoadValue2<C, T0, T1>(member1, member2));
    }

    // Loads a whole input: text statements as they are read (each one's
    // action runs before its block is read, and the block's statements are
    // loaded as they come when the action loads it), JSON statements one by
    // one, binary ones directly, in input order across switches of form,
    // until the end of the input; then finish. Nothing is finished after an
    // error.
    void load(Parser &parser);
    // Runs each nested statement of the statement, then finish.
    void load(const Statement &statement);
    // Loads the binary-form statements of one nesting level directly, until
    // the level or the input ends.
    void load_direct(Parser &parser, unsigned level);
    // Dispatches one statement (to an auxiliary loader when this one has no
    // action for it and an auxiliary one has).
    void load_statement(const Statement &statement);

    // From inside an action: loads the nested statements of the statement
    // being run (on the direct path, the next nesting level) into the other
    // loader, then runs its finish. std::logic_error "no current statement"
    // outside an action.
    void load_sub_with(Loader &sub_loader);

    // The same with a new S::Loader on the object.
    template<class S>
    void load_sub(S &object)
    {
        typename S::Loader sub_loader(object);
        load_sub_with(sub_loader);
    }

    // The action to run for the key: unknown_keyword when the keyword has
    // none, invalid_signature when none scores above zero or the best is a
    // keyword added without action. Among equal scores the action whose
    // signature sorts first wins.
    LoaderAction &find_action(const StatementKey &key);
    // Whether some action of the keyword accepts the signature.
    bool has_action(const StatementKey &key) const;

    // The score of a statement signature against an action signature:
    // 4 an exact match (both empty included), 3 a repetition "x*" taking
    // every argument as its kind (or no argument), 2 an exact length with
    // integers taken for reals, 1 a repetition "f*" taking integers, 0 no
    // match.
    static int signature_match(const std::string &statement_signature, const std::string &action_signature);

    // From inside an action: a copy of the statement being run with its
    // whole block, for an action that loads its block more than once (with
    // load_statement on each sub-statement). A streamed block is read to
    // its end here, and a binary one read into statements, so
    // load_sub_with finds nothing left of it afterwards. On the direct
    // path the copy holds only the block and the source (line 0): the
    // action has its arguments in its store. Control statements of the
    // block's own level are processed as the direct load would; deeper
    // ones stay statements. std::logic_error "no current statement"
    // outside an action.
    Statement get_whole_statement();

    // The statement being dispatched, and its source name: std::logic_error
    // "no current statement" when none is.
    const Statement &get_statement() const;
    const std::string &get_source() const;

    // Appends a loader that is offered the statements this one cannot take.
    void add_auxiliary_loader(Loader &loader);

    // Strict mode: std::logic_error "substatements ignored" when an action
    // leaves its statement's block unread.
    bool check_sub_loads = false;

private:
    // Dispatches a statement; with a parser, one read by parse_head at the
    // level, whose block the parser still holds.
    void dispatch(const Statement &statement, Parser *stream, unsigned level);
    // Streams the statements of one level into this loader.
    void load_streamed(Parser &parser, unsigned level);

    std::map<StatementKey, std::unique_ptr<LoaderAction>> actions;
    Parser *current_parser = nullptr;
    unsigned current_level = 0;
    const Statement *current_statement = nullptr;
    bool sub_loaded = false;
    bool direct = false;
    bool streamed = false;
    std::vector<Loader *> auxiliary_loaders;
};

} // namespace Orv::DataFile
