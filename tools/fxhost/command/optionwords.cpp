/*
 * Converts option values to text, so that the numbers 1 and 2 become two words and then "1,2"; an
 * empty list gives an empty result.
 */
#include "fxhost/command/optionwords.h"

std::vector<std::string> numberWords(const std::vector<int>& numbers) {
    std::vector<std::string> words;
    for (int number : numbers) words.push_back(std::to_string(number));
    return words;
}

std::string commaList(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : ",") + word;
    return text;
}
