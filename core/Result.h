/*
 * Returns either a value or an error text from a call that can fail. Success is built straight
 * from a value and failure through fail(); callers test ok() before they read the value, because
 * dereferencing an empty result is undefined behaviour.
 */
#pragma once
// The one way failures travel across the code base: a value or an error text.

#include <QString>
#include <optional>
#include <utility>

template <typename T> class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result fail(QString error) {
        Result r;
        r.m_error = std::move(error);
        return r;
    }
    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *m_value; }
    T& value() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T& operator*() { return *m_value; }
    const T* operator->() const { return &*m_value; }
    T* operator->() { return &*m_value; }
    const QString& error() const { return m_error; }

private:
    // Leaves the value empty, which is the failed state; private, so outside code must go through
    // fail().
    Result() = default;
    std::optional<T> m_value;
    QString m_error;
};

// With no value to test, a flag marks failure. A default-constructed Status is therefore a
// success.
template <> class Result<void> {
public:
    Result() = default;
    static Result fail(QString error) {
        Result r;
        r.m_failed = true;
        r.m_error = std::move(error);
        return r;
    }
    static Result success() { return Result(); }
    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }

private:
    bool m_failed = false;
    QString m_error;
};

using Status = Result<void>;
