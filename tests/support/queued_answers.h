#pragma once

#include <deque>
#include <optional>
#include <utility>

namespace pixanote::fixtures {

// What a fake dialog answers: the oldest answer a test queued, taken from the queue, or none
// (the user cancelled) once the queue is empty.
template <typename Text>
std::optional<Text> NextAnswer(std::deque<std::optional<Text>>& answers) {
    if (answers.empty())
        return std::nullopt;
    std::optional<Text> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace pixanote::fixtures
