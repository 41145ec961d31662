#pragma once
// The end of bad input for the targets that load the production's data
// kinds: the statement path wraps every error into a data_error, while the
// direct path of the binary form lets the parser's and the actions' own
// errors pass. Anything else leaving the loader is a fault.

#include "datafile/data_errors.h"

#include <stdexcept>
#include <string_view>

namespace OrvFuzz {

// Runs f, which loads the input; true when it loaded.
template<class F>
bool loads(F f)
{
    try {
        f();
        return true;
    } catch (const std::runtime_error &) {
        // data_error, and on the direct path key_error, type_mismatch and
        // the loaders' own runtime errors.
    } catch (const std::out_of_range &) {
        // An index or count beyond its limit, or one of the binary form's
        // that does not fit.
    } catch (const std::invalid_argument &) {
        // A value a setter refuses, on the direct path.
    } catch (const Orv::DataFile::nesting_error &) {
        // Blocks nested too deep.
    } catch (const std::logic_error &error) {
        // An action's validation refusing what it was given ("null stage"),
        // on the direct path.
        if (!std::string_view(error.what()).starts_with("null "))
            throw;
    }
    return false;
}

} // namespace OrvFuzz
