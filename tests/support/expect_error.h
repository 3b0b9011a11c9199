// EXPECT_RUN_TIME_ERROR(statement, number): the statement raises exactly that
// run-time error.
#pragma once

#include <gtest/gtest.h>

#include "base/run_time_error.h"

#define EXPECT_RUN_TIME_ERROR(statement, expected_number)                             \
  do {                                                                                \
    bool raised_ = false;                                                             \
    try {                                                                             \
      statement;                                                                      \
    } catch (const ::talvorin::RunTimeError& error_) {                                \
      raised_ = true;                                                                 \
      EXPECT_EQ(static_cast<int>(error_.number()), static_cast<int>(expected_number)) \
          << "raised \"" << error_.message() << "\"";                                 \
    }                                                                                 \
    EXPECT_TRUE(raised_) << #statement " raised no run-time error";                   \
  } while (false)
