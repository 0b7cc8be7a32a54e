// The sequencer source: a port of the machine's MIDI sequencer whose control changes are read
// without waiting at every step.
#include <alsa/asoundlib.h>
#include <text.h>

#include "source.h"

namespace trammidi {

namespace {

using devicetext::format;

class SequencerSource final : public Source {
 public:
  explicit SequencerSource(std::string name) : name_(std::move(name)) {}
  ~SequencerSource() override { close(); }

  bool open(const ControlTable &table, bool sync, std::string &error) override {
    int status = snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (status < 0) {
      seq_ = nullptr;
      error = format("The MIDI sequencer is not available: %s", snd_strerror(status));
      return false;
    }
    snd_seq_set_client_name(seq_, "MIDI source");
    port_ = snd_seq_create_simple_port(seq_, "control input",
                                       SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE |
                                           SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port_ < 0) {
      error = format("Could not create a MIDI sequencer port: %s", snd_strerror(port_));
      return false;
    }
    if (name_.empty()) return true;
    snd_seq_addr_t peer;
    if ((status = snd_seq_parse_address(seq_, &peer, name_.c_str())) < 0) {
      error = format("There is no MIDI device '%s': %s", name_.c_str(), snd_strerror(status));
      return false;
    }
    if ((status = snd_seq_connect_from(seq_, port_, peer.client, peer.port)) < 0) {
      error = format("Could not connect the MIDI device '%s': %s", name_.c_str(), snd_strerror(status));
      return false;
    }
    if (sync) return sendValues(table, peer, error);
    return true;
  }

  bool read(ControlTable &table, std::string &error) override {
    if (!seq_) {
      error = "The MIDI sequencer is closed";
      return false;
    }
    for (;;) {
      snd_seq_event_t *ev = nullptr;
      const int status = snd_seq_event_input(seq_, &ev);
      if (status == -EAGAIN || status == -ENOSPC) break;  // nothing more, or an overrun: go on
      if (status < 0) {
        error = format("Could not read the MIDI sequencer: %s", snd_strerror(status));
        return false;
      }
      if (ev && ev->type == SND_SEQ_EVENT_CONTROLLER)
        table.apply(ev->data.control.channel + 1, static_cast<int>(ev->data.control.param),
                    ev->data.control.value);
    }
    return true;
  }

  void close() override {
    if (seq_) snd_seq_close(seq_);
    seq_ = nullptr;
  }

 private:
  // The table's values as control changes to the device, so that its controls start there.
  bool sendValues(const ControlTable &table, const snd_seq_addr_t &peer, std::string &error) {
    int status = snd_seq_connect_to(seq_, port_, peer.client, peer.port);
    if (status < 0) {
      error = format("Could not connect to the MIDI device '%s': %s", name_.c_str(), snd_strerror(status));
      return false;
    }
    for (size_t i = 0; i < table.controls().size(); ++i) {
      const Control &c = table.controls()[i];
      if (c.controller < 0) continue;
      snd_seq_event_t ev;
      snd_seq_ev_clear(&ev);
      snd_seq_ev_set_source(&ev, port_);
      snd_seq_ev_set_subs(&ev);
      snd_seq_ev_set_direct(&ev);
      snd_seq_ev_set_controller(&ev, c.channel > 0 ? c.channel - 1 : 0, c.controller, table.rawValue(i));
      if ((status = snd_seq_event_output_direct(seq_, &ev)) < 0) {
        error = format("Could not send the initial values to the MIDI device '%s': %s", name_.c_str(),
                       snd_strerror(status));
        return false;
      }
    }
    return true;
  }

  std::string name_;
  snd_seq_t *seq_ = nullptr;
  int port_ = -1;
};

}  // namespace

std::unique_ptr<Source> makeSequencerSource(std::string name) {
  return std::make_unique<SequencerSource>(std::move(name));
}

}  // namespace trammidi
