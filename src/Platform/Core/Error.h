#pragma once

#include <string>
#include <utility>
#include <variant>

enum class ErrorCode { None, InvalidInput, NotFound, Io, Network, Unsupported };

/// An expected failure as a value: what went wrong and where (a file and a place in it).
struct Error {
    ErrorCode code = ErrorCode::None;
    std::string message;
    std::string where;

    explicit operator bool() const { return code != ErrorCode::None; }
    /// "where: message", or the message alone.
    std::string ToString() const { return where.empty() ? message : where + ": " + message; }
};

/// A value or the error that prevented it.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : _value(std::move(value)) {}
    Result(Error error) : _value(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(_value); }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<T>(_value); }
    const T& value() const { return std::get<T>(_value); }
    T& operator*() { return value(); }
    T* operator->() { return &value(); }
    const Error& error() const { return std::get<Error>(_value); }

private:
    std::variant<T, Error> _value;
};
