// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The failures of the calculation. Each carries one message text (UTF-8), complete as the
// user is to read it, and nothing else. They are thrown, never returned, and shown in one
// place by the program.

#include <exception>
#include <string>
#include <utility>

namespace calc {

class Failure : public std::exception {
 public:
  explicit Failure(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A text that is not a number of its kind.
class ConversionError : public Failure {
 public:
  using Failure::Failure;
};

// A fault of the calculation's arithmetic: one of three fixed messages.
class ArithmeticError : public Failure {
 public:
  static ArithmeticError ZeroDivide() { return ArithmeticError("Gleitkommadivision durch Null"); }
  static ArithmeticError InvalidOperation() {
    return ArithmeticError("Ungültige Gleitkommaoperation");
  }
  static ArithmeticError Overflow() { return ArithmeticError("Gleitkommaüberlauf"); }

 private:
  using Failure::Failure;
};

}  // namespace calc
