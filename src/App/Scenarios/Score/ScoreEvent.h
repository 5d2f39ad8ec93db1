#pragma once

#include <string>

/// Points given for something, stamped with the seconds since tracking started.
class ScoreEvent {
public:
    ScoreEvent(float time, float value, std::string label) : _time(time), _value(value), _label(std::move(label)) {}

    float Time() const { return _time; }
    float Value() const { return _value; }
    const std::string& Label() const { return _label; }

private:
    float _time;
    float _value;
    std::string _label;
};
