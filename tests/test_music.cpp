// The music loop of the menu and the play rooms: the object that opens a room stops all sounds
// and loops `sdbacks` on its own timer exactly three frames later, at its room's priority.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/forward_backend.hpp"
#include "tests/harness.hpp"

using test::Harness;

namespace {

// Forwards to the headless backend and keeps every sound started, with its priority.
class SoundRecorder final : public test::Forward {
 public:
  struct Play {
    int sound;
    bool loop;
    int priority;
  };
  using Forward::Forward;
  std::vector<Play> plays;

  void play_sound(int s, bool loop, int prio) override {
    plays.push_back({s, loop, prio});
    inner_.play_sound(s, loop, prio);
  }
};

// Enters `room` directly, with the recorder as backend.
struct Entry {
  explicit Entry(const std::string& room) : rec(test::headless_backend()), h(options(room, rec)) {}
  static Harness::Options options(const std::string& room, SoundRecorder& rec) {
    Harness::Options o;
    o.start_room = room;
    o.backend = &rec;
    return o;
  }
  // Every start of `sdbacks` the backend was asked for.
  std::vector<SoundRecorder::Play> music_plays() {
    int music = h.game().sound_index("sdbacks");
    std::vector<SoundRecorder::Play> out;
    for (const auto& p : rec.plays)
      if (p.sound == music) out.push_back(p);
    return out;
  }
  SoundRecorder rec;
  Harness h;
};

}  // namespace

// One row for each kind of object that carries the music.
TEST(Music, EachCarrierLoopsItThreeFramesAfterEntryAtItsPriority) {
  struct Row {
    const char* room;
    const char* carrier;
    int priority;
  };
  const Row rows[] = {
      {"RMENU", "ojudulmenu1", 0},                  // the menu title
      {"r_cocok", "o_waktu_cocok", 0},              // the card game's controller
      {"room0", "obj_ulang", 0},                    // the picture puzzle's restart button
      {"r_duel_otak", "o_papan_tulis", 1},          // the duel's board
      {"r_write", "o_soal_dan_jawaban_write", 1},   // the typing game's phrase
      {"r_millionaire", "OBJ_SOAL", 1},             // a choice quiz's question
      {"r_kinrow", "OS1_kinrow", 1},                // the survey's content object
      {"soal1", "OS1", 1},                          // the crossword's content object
      {"r_susun_kata", "o_jawaban_susun_kata", 1},  // the word arrangement's level set-up
      {"room45", "o_finish", 1},                    // flappy's finish
      {"r_dif", "o_kontrol_dif_dalam", 1},          // find-the-difference's controller
      {"r_dolm", "o_soal_dan_jawaban_vorn", 1},     // a typed-answer game's content object
      {"r_kode", "O_CERITA", 1},                    // the code riddle's story
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.room);
    {
      Entry e(r.room);
      int music = e.h.game().sound_index("sdbacks");
      ASSERT_FALSE(e.h.log("stop_all").empty());
      EXPECT_EQ(e.h.log("stop_all").front().frame, 0);
      e.h.step(2);
      EXPECT_FALSE(e.h.game().sound_playing(music));
      e.h.step(1);
      EXPECT_TRUE(e.h.game().sound_playing(music));
      auto plays = e.music_plays();
      ASSERT_EQ(plays.size(), 1u);
      EXPECT_TRUE(plays[0].loop);
      EXPECT_EQ(plays[0].priority, r.priority);
      for (const auto& s : e.h.log("sound"))
        if (s.name == "sdbacks") {
          EXPECT_EQ(s.frame, 3);
        }
    }
    // The timer is the carrier's own: gone before it runs out, it takes the music with it.
    Entry e(r.room);
    ASSERT_GT(e.h.count(r.carrier), 0);
    e.h.game().for_each(e.h.game().object_id(r.carrier), [](eng::Instance& in) { in.destroy(); });
    e.h.step(6);
    EXPECT_TRUE(e.music_plays().empty());
  }
}

// Every room, however it is entered: the music never starts but as a loop three frames after all
// sounds were stopped.
TEST(Music, EveryRoomStartsItOnlyThreeFramesAfterAStop) {
  for (const auto& room : test::runtime().assets.rooms()) {
    SCOPED_TRACE(room.name);
    Entry e(room.name);
    e.h.step(8);
    auto stops = e.h.log("stop_all");
    for (const auto& s : e.h.log("sound")) {
      if (s.name != "sdbacks") continue;
      std::int64_t last_stop = -1;
      for (const auto& st : stops)
        if (st.frame <= s.frame) last_stop = st.frame;
      EXPECT_EQ(s.frame - last_stop, 3) << "sdbacks at frame " << s.frame;
    }
    for (const auto& p : e.music_plays()) EXPECT_TRUE(p.loop);
  }
}
