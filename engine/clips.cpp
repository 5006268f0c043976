#include "engine/clips.h"

#include <memory>

#include "engine/game_root.h"
#include "engine/inventory.h"

namespace engine {

using runtime::Clip;
using runtime::EventType;

namespace {

// The finished frame: the one labelled "end", else the last.
int finished_frame(const Clip& clip) {
  return clip.frame_of("end").value_or(clip.total_frames());
}

// Offers the clip's child item of that name, if it is there.
void offer_child(Clip& clip, GameRoot& game, const std::string& name) {
  if (name.empty()) return;
  if (auto item = clip.find(name)) game.inventory().add_list_fun(*item);
}

// The input lock from `on` to `off` while the clip plays (no lock when `off` is 0).
void lock_between(Clip& clip, GameRoot& game, int on, int off) {
  if (off <= 0) return;
  GameRoot* g = &game;
  clip.set_frame_script(on, [g](Clip&) { g->mouse_disable_fun(); });
  clip.set_frame_script(off, [g](Clip&) { g->mouse_enable_fun(); });
}

}  // namespace

ClipBehaviour target_clip(TargetClip t) {
  return [t](Clip& clip, GameRoot& game) {
    GameRoot* g = &game;
    const int last = finished_frame(clip);
    clip.set_frame_script(1, [t, g, last](Clip& c) {
      c.stop();
      Var& var = g->var();
      bool done = (!t.done_flag.empty() && var.flag(t.done_flag)) ||
                  (!t.counter.empty() && var.number(t.counter) >= t.count);
      if (done) {
        c.goto_and_stop(last);
        return;
      }
      for (int k = 1; k <= t.pieces; ++k) {
        std::string piece = t.piece_base + std::to_string(k);
        if (auto slot = c.find(piece)) slot->set_visible(var.flag(piece + "Hitted"));
      }
    });
    lock_between(clip, game, t.lock_on, t.lock_off);
    clip.set_frame_script(last, [t, g](Clip& c) {
      // Still playing: it got here by playing, not by the first frame's jump to the finished look.
      const bool played = c.playing();
      c.stop();
      offer_child(c, *g, t.offer);
      if (!t.sets.empty()) g->var().set_flag(t.sets, true);
      // The game ends only when the clip got here by playing, even if the player leaves the
      // scene meanwhile: the delay belongs to the play, not to the clip.
      if (t.ends_game && played) {
        c.runtime().delay(
            t.end_delay, [g] { g->goverFunc(); }, g->play_scope());
      }
    });
  };
}

ClipBehaviour dial_puzzle(DialPuzzle d) {
  return [d](Clip& clip, GameRoot& game) {
    GameRoot* g = &game;
    const int last = clip.total_frames();
    clip.set_frame_script(1, [d, g, last](Clip& c) {
      c.stop();
      Clip* puzzle = &c;
      for (std::size_t i = 0; i < d.solution.size(); ++i) {
        auto dial = std::dynamic_pointer_cast<Clip>(c.find("d" + std::to_string(i + 1)));
        if (!dial) continue;
        dial->goto_and_stop(1);  // every visit starts the dials again at position 1
        dial->set_hand_cursor(true);
        dial->on(EventType::Press, [d, g, puzzle, raw = dial.get()](runtime::Event&) {
          Var& var = g->var();
          if (var.flag(d.solved)) return;
          if (raw->current_frame() < raw->total_frames())
            raw->goto_and_stop(raw->current_frame() + 1);
          for (std::size_t j = 0; j < d.solution.size(); ++j) {
            auto other = std::dynamic_pointer_cast<Clip>(puzzle->find("d" + std::to_string(j + 1)));
            if (!other || other->current_frame() != d.solution[j]) return;
          }
          if (!var.flag(d.needs)) return;
          var.set_flag(d.solved, true);
          if (!d.removes.empty()) g->inventory().remove_inv_item(d.removes);
          puzzle->goto_and_play(2);
        });
      }
      if (g->var().flag(d.solved)) c.goto_and_stop(last);
    });
    lock_between(clip, game, d.lock_on, d.lock_off);
    clip.set_frame_script(last, [d, g](Clip& c) {
      c.stop();
      offer_child(c, *g, d.offer);
    });
  };
}

ClipBehaviour tap_box(TapBox b) {
  return [b](Clip& clip, GameRoot& game) {
    GameRoot* g = &game;
    const int last = finished_frame(clip);
    clip.set_frame_script(1, [b, g, last](Clip& c) {
      c.stop();
      if (g->var().flag(b.flag)) {
        c.goto_and_stop(last);
        return;
      }
      auto lid = c.find(b.lid);
      if (!lid) return;
      lid->set_hand_cursor(true);
      auto id = std::make_shared<runtime::ResourceId>(0);
      Clip* box = &c;
      *id = lid->on(EventType::Click, [b, g, box, id, raw = lid.get()](runtime::Event&) {
        raw->off(*id);
        g->var().set_flag(b.flag, true);
        box->goto_and_play(2);
      });
    });
    lock_between(clip, game, b.lock_on, b.lock_off);
    clip.set_frame_script(last, [b, g](Clip& c) {
      c.stop();
      offer_child(c, *g, b.offer);
    });
  };
}

void close_button(Clip& button, GameRoot& game) {
  const std::string art = game.package().engine_art + "btn_close.svg";
  button.set_paint(runtime::Paint::picture(art, {-28, -28, 56, 56}));
  button.set_hand_cursor(true);
  button.set_frame_script(1, [](Clip& c) { c.stop(); });
}

}  // namespace engine
