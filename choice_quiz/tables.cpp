/*
 * Keeps one long-lived descriptor per choice quiz and fills in its table pointer when content is
 * loaded. Row lookups go through that pointer, so a quiz whose file is absent yields nullptr
 * instead of a row.
 */
#include "choice_quiz/tables.hpp"

#include <deque>

namespace teka::choice {

QuizTable& millionaire_table() {
  static QuizTable t{"millionaire.json", "r_millionaire", {"answer", "question", "a", "b", "c", "d", "keep", "poll", "friend"}};
  return t;
}

QuizTable& cermat_table() {
  static QuizTable t{"cermat.json", "r_cermat", {"answer", "question", "a", "b", "c", "d"}};
  return t;
}

QuizTable& benarsalah_table() {
  static QuizTable t{"benarsalah.json", "r_benar_salah", {"answer", "question"}};
  return t;
}

std::vector<QuizTable*> choice_tables() { return {&millionaire_table(), &cermat_table(), &benarsalah_table()}; }

const LevelRow* row_at(const QuizTable& t, double level) { return t.table ? t.table->row(level) : nullptr; }

const std::string& choice_text(const LevelRow& row, char letter) {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  // The fields are keyed in lower case: 'C' becomes "c".
  const char key[2] = {static_cast<char>(letter - 'A' + 'a'), 0};
  auto it = row.extra.find(key);
  return it == row.extra.end() ? none : it->second;
}

void load_choice_content(const std::filesystem::path& dir) {
  // A deque keeps earlier elements in place as more are appended, so the pointers handed out below
  // stay valid.
  static std::deque<ContentTable> loaded;
  loaded.clear();
  for (QuizTable* t : choice_tables()) {
    t->table = nullptr;
    std::filesystem::path p = dir / t->file;
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) continue;
    loaded.push_back(ContentTable::load(p, t->fields));
    t->table = &loaded.back();
  }
}

}  // namespace teka::choice
