/*
 * Defaults for a form that neither looks ahead nor streams: peek finds nothing, parse_and_load and
 * parse_head read nothing, skip_level drops none and control statements are ignored; check_depth
 * enforces max_depth.
 */
#include "datafile/parser_mode.h"

#include "datafile/data_errors.h"
#include "strings/format.h"

namespace Orv::DataFile {

ParserMode::~ParserMode() = default;

void ParserMode::process_control_statement(const Statement &) {}

const StatementKey *ParserMode::peek(unsigned)
{
    return nullptr;
}

bool ParserMode::parse_and_load(unsigned, Loader &, const LoaderAction &)
{
    return false;
}

bool ParserMode::streams() const
{
    return false;
}

bool ParserMode::parse_head(unsigned, Statement &)
{
    return false;
}

unsigned ParserMode::skip_level(unsigned)
{
    return 0;
}

void ParserMode::check_depth(unsigned depth)
{
    if (depth > max_depth)
        throw nesting_error(format("nesting deeper than %d", max_depth));
}

} // namespace Orv::DataFile
