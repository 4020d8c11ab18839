// Names made from tests: the case names of parametrised tests (letters, digits and single
// underscores, so that the list of tests reads like the tables of cases) and the running test's
// name as a file name.
#pragma once

#include <string>

// A case's own description made fit for a test name.
std::string CaseName(const std::string& description);

// A number in a test name: a minus sign is spelt out.
std::string CaseNumber(long long n);

// The running test's name with '/' as '_' ("Run/seed_1" is "Run_seed_1"); with its suite in front
// ("Seeds-Soak-Run_seed_1") when `with_suite`. Empty outside a test.
std::string TestName(bool with_suite = false);

// OVI27_TEST_OUTPUT_DIR/name: where tests leave what is worth looking at.
std::string OutputPath(const std::string& name);
