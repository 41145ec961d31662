pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
orv_bench(regex orv_strings PkgConfig::RE2)
