#pragma once
// Helpers of the chart's tests: readable QString failures and the independent readers.

#include "testing/programs.h"
#include "testing/qstring_printer.h"
