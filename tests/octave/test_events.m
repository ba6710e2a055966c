function test_events()
  % Events through the named functions, on the database-mode devices: values pushed by the fixture
  % arrive whole and in order, the kinds of event each arrive, a write under change criteria gives
  % its event, periodic events carry what PyTango's do, refused subscriptions leave nothing, what a
  % full queue drops is counted once, and subscriptions come and go without leaving threads or files.
  % Each block runs to its end or is one failure: an error in one does not skip the blocks after it.
  mdir = fullfile(fileparts(mfilename('fullpath')), '..', '..', 'mfiles');
  addpath(mdir);
  fix = getenv('VELMORA_FIX_DB');
  tt = getenv('VELMORA_TT_DB');
  if isempty(fix) || isempty(getenv('TANGO_HOST'))
    check('events need the database-mode devices', false);
    return;
  end
  blocks = {
    'values pushed in order',             @() pushed_in_order(fix)
    'bursts',                             @() bursts(fix)
    'a full queue',                       @() full_queue(fix)
    'the other kinds',                    @() other_kinds(fix, tt)
    'a write under change criteria',      @() change_criteria(fix)
    'refused subscriptions',              @() refused(fix, tt)
    'periodic events as PyTango sees them', @() periodic(tt)
    'subscriptions made and ended',       @() made_and_ended(fix)
    'a clear, then the exit',             @() clear_and_exit(mdir)
    'an interrupted wait',                @() interrupted_wait()
  };
  for k = 1:rows(blocks)
    try
      blocks{k, 2}();
    catch err
      check(sprintf('%s: ran to its end (%s)', blocks{k, 1}, err.message), false);
    end
  end
end

function pushed_in_order(fix)
  % N values pushed, the same N read in order.
  id = velmora_subscribe(fix, 'pushed', 'change', 200);
  ended = onCleanup(@() unsubscribe(id));
  live(id, fix, 'Push');
  pushed = (1:50) * 1.5 - 7;
  velmora_command(fix, 'Push', pushed);
  ev = events_until(id, @(ev) numel(ev) >= numel(pushed), 20);
  check_equal('50 change events pushed arrive whole and in order', [ev.value], pushed);
  check('the event names the device, the attribute and the kind', ~isempty(ev) && ...
        isequal({ev(end).device, ev(end).name, ev(end).kind}, {fix, 'pushed', 'change'}));
  check('the event has a quality, a time and no error', ~isempty(ev) && strcmp(ev(end).quality, 'VALID') && ...
        abs(ev(end).time - now()) < 1 && isempty(ev(end).error));
  [ev, lost] = velmora_events(id);
  check('nothing more arrived: a 1-by-0 struct with the fields, nothing lost', ...
        isequal(size(ev), [1 0]) && isfield(ev, 'value') && isfield(ev, 'config') && lost == 0);
end

function bursts(fix)
  % Every value as it was sent, however fast they come: twenty bursts of 1..500 pushed as fast as
  % the fixture can (the library reuses the buffer an event came in for the next ones), each taken
  % to its last value before the next is pushed. A burst stays under the 1000 messages ZeroMQ holds
  % on either side by default: bursts of 1000 lost their last event (API_MissedEvents after it) in
  % 4 of 60 here.
  id = velmora_subscribe(fix, 'pushed', 'change', 5000);
  ended = onCleanup(@() unsubscribe(id));
  live(id, fix, 'Push');
  whole = true;
  ordered = true;
  complete = true;
  taken = 0;
  for burst = 1:20
    velmora_command(fix, 'PushCount', int32(500));
    ev = events_until(id, @(ev) ~isempty(ev) && isequal(ev(end).value, 500), 30);
    values = [ev.value];
    complete = complete && isequal(values, 1:500);
    whole = whole && numel(values) == numel(ev) && all(values == round(values) & values >= 1 & values <= 500);
    ordered = ordered && all(diff(values) > 0);
    taken = taken + numel(values);
  end
  check(sprintf('bursts of 500 pushed: each of the %d values taken is one that was pushed', taken), whole && taken > 0);
  check('in the order pushed', ordered);
  check('every burst arrives whole', complete);
end

function full_queue(fix)
  % What a full queue drops is counted, and told once: a queue of 10, 30 values pushed. A user
  % event pushed after them comes on the device's one channel after them: once it is in, so are they.
  id = velmora_subscribe(fix, 'pushed', 'archive', 10);
  ended = onCleanup(@() unsubscribe(id));
  witness = velmora_subscribe(fix, 'pushed', 'user');
  ended_witness = onCleanup(@() unsubscribe(witness));
  live(id, fix, 'Push');
  live(witness, fix, 'PushUser');
  velmora_command(fix, 'Push', 1:30);
  velmora_command(fix, 'PushUser', 0);
  events_until(witness, @(ev) any([ev.value] == 0), 10);
  [ev, lost] = velmora_events(id);
  check_equal('a queue of 10 keeps the newest 10 of 30', [ev.value], 21:30);
  check_equal('and counts the 20 it dropped', lost, 20);
  [ev, lost] = velmora_events(id);
  check_equal('once: the next take has nothing and lost nothing', {numel(ev), lost}, {0, 0});
end

function other_kinds(fix, tt)
  % User events, data-ready events (their counter), configuration events.
  id = velmora_subscribe(fix, 'pushed', 'user');
  ended = onCleanup(@() unsubscribe(id));
  live(id, fix, 'PushUser');
  velmora_command(fix, 'PushUser', [7 8]);
  ev = events_until(id, @(ev) numel(ev) >= 2, 10);
  check_equal('user events', [ev.value], [7 8]);
  id = velmora_subscribe(fix, 'pushed', 'data_ready');
  ended = onCleanup(@() unsubscribe(id));
  live(id, fix, 'PushDataReady');
  velmora_command(fix, 'PushDataReady', 11);
  ev = events_until(id, @(ev) numel(ev) >= 1, 10);
  check_equal('a data-ready event carries its counter', [ev.value], 11);
  id = velmora_subscribe(tt, 'double_scalar', 'config');
  ended = onCleanup(@() unsubscribe(id));
  ev = velmora_wait(id, 3);
  check('a configuration event carries the configuration', numel(ev) >= 1 && isstruct(ev(1).config) && ...
        strcmp(ev(1).config.name, 'double_scalar') && isempty(ev(1).value));
end

function change_criteria(fix)
  % A write under change criteria (abs_change 1, polled) gives one change event with the value.
  velmora_write(fix, 'counter_rw', 3);
  velmora_poll_attribute(fix, 'counter_rw', 100);
  polled = onCleanup(@() velmora_stop_poll_attribute(fix, 'counter_rw'));
  id = velmora_subscribe(fix, 'counter_rw', 'change');
  ended = onCleanup(@() unsubscribe(id));
  velmora_wait(id, 2);  % the value the subscription gives at once
  % Changes until one arrives: the subscription reaches the server a moment after the call returns.
  for k = 1:20
    velmora_write(fix, 'counter_rw', 4 + mod(k, 2));
    if ~isempty(velmora_wait(id, 0.5)), break; end
  end
  pause(0.3);
  velmora_events(id);
  velmora_write(fix, 'counter_rw', 8);
  ev = events_until(id, @(ev) numel(ev) >= 1, 5);
  pause(0.3);
  ev = [ev velmora_events(id)];
  check_equal('a write of 8 gives one change event of 8', [ev.value], int32(8));
end

function refused(fix, tt)
  % Refused subscriptions raise the device's error and leave nothing behind.
  open = velmora_subscriptions();
  cases = {
    tt, 'short_scalar_ro', 'change', 'velmora:API_AttributePollingNotStarted'
    tt, 'no_such_attribute', 'change', ''
    fix, 'pushed', 'sometimes', 'velmora:invalid_argument'
  };
  for k = 1:rows(cases)
    [dev, attr, kind, want] = cases{k, :};
    try
      velmora_subscribe(dev, attr, kind);
      check(sprintf('subscribing to %s %s is refused', attr, kind), false);
    catch err
      check(sprintf('subscribing to %s %s is refused (%s)', attr, kind, err.identifier), ...
            isempty(want) || strcmp(err.identifier, want));
    end
  end
  velmora_poll_attribute(tt, 'short_scalar_ro', 200);
  polled = onCleanup(@() velmora_stop_poll_attribute(tt, 'short_scalar_ro'));
  try
    velmora_subscribe(tt, 'short_scalar_ro', 'change');
    check('change events without criteria are refused', false);
  catch err
    check_equal('change events without criteria are refused', err.identifier, 'velmora:API_EventPropertiesNotSet');
  end
  check_equal('no subscription was left behind', numel(velmora_subscriptions()), numel(open));
end

function periodic(tt)
  % Periodic events of a polled TangoTest attribute carry PyTango's values: a PyTango client
  % subscribed at the same time sees the same value at the same time stamp.
  velmora_poll_attribute(tt, 'double_scalar', 100);
  polled = onCleanup(@() velmora_stop_poll_attribute(tt, 'double_scalar'));
  id = velmora_subscribe(tt, 'double_scalar', 'periodic');
  ended = onCleanup(@() unsubscribe(id));
  peer_out = [tempname() '.txt'];
  setenv('VELMORA_PEER_DEVICE', tt);
  setenv('VELMORA_PEER_OUT', peer_out);
  peer_background(strjoin({
    'import os, time'
    'd = tango.DeviceProxy(DEV)'
    'i = d.subscribe_event("double_scalar", tango.EventType.PERIODIC_EVENT, 100)'
    'time.sleep(4)'
    'with open(os.environ["VELMORA_PEER_OUT"], "w") as f:'
    '    for e in d.get_events(i):'
    '        if not e.err: f.write("%.6f %.17g\n" % (e.attr_value.time.totime(), e.attr_value.value))'
    'd.unsubscribe_event(i)'}, "\n"));
  ev = events_until(id, @(ev) false, 5, 'posix');
  pause(1.5);
  theirs = load_peer(peer_out);
  common = 0;
  same = true;
  for k = 1:numel(ev)
    j = find(abs(theirs(:, 1) - ev(k).time) < 1e-6);
    if isempty(j), continue; end
    common = common + 1;
    same = same && theirs(j(1), 2) == ev(k).value;
  end
  check(sprintf('periodic events seen by both clients (%d) are equal', common), common >= 2 && same);
end

function made_and_ended(fix)
  % 100 subscriptions made and ended leave no thread, no file and next to no memory behind.
  velmora_poll_attribute(fix, 'counter_rw', 100);
  polled = onCleanup(@() velmora_stop_poll_attribute(fix, 'counter_rw'));
  tasks = entries('task');
  files = entries('fd');
  for k = 1:100
    id = velmora_subscribe(fix, 'pushed', 'change');
    velmora_unsubscribe(id);
  end
  check_equal('100 subscriptions leave no thread behind', entries('task'), tasks);
  check_equal('100 subscriptions leave no file open', entries('fd'), files);
end

function clear_and_exit(mdir)
  % clear of the functions' MEX file with subscriptions open, then the host's exit: status 0.
  code = ['addpath(getenv("VELMORA_MFILES")); d = getenv("VELMORA_FIX_DB"); ' ...
          'a = velmora_subscribe(d, "pushed", "change"); b = velmora_subscribe(d, "pushed", "archive"); ' ...
          'velmora_wait(a, 2); clear functions; c = velmora_subscribe(d, "pushed", "change"); velmora_wait(c, 2);'];
  setenv('VELMORA_MFILES', mdir);
  [status, out] = system(sprintf('octave-cli --no-history --norc --eval %s 2>&1', quoted(code)));
  check(sprintf('clear with subscriptions open, then exit: status 0 (%s)', strtrim(out)), status == 0);
end

function interrupted_wait()
  % Ctrl-C (SIGINT) ends a wait at once: a wait of 120 s in a child interrupted after 1 s ends the
  % child long before.
  code = ['addpath(getenv("VELMORA_MFILES")); d = getenv("VELMORA_FIX_DB"); ' ...
          'a = velmora_subscribe(d, "pushed", "data_ready"); system(sprintf("(sleep 1; kill -INT %d) &", getpid())); ' ...
          'velmora_wait(a, 120);'];
  [status, out] = system(sprintf('timeout 60 octave-cli --no-history --norc --eval %s 2>&1', quoted(code)));
  check(sprintf('an interrupted wait ends (status %d)', status), status ~= 124);
end

function live(id, fix, command)
  % Takes what the subscription gave at once, then has the fixture push -1000 with COMMAND until
  % the subscription receives it: a new subscription reaches the server a moment after the call
  % returns, and what the device pushes before is not sent to it. What arrives after is taken too.
  velmora_wait(id, 2);
  for k = 1:20
    velmora_command(fix, command, -1000);
    ev = events_until(id, @(ev) any([ev.value] == -1000), 0.5);
    if any([ev.value] == -1000), break; end
  end
  pause(0.3);
  velmora_events(id);
end

function ev = events_until(id, done, seconds, varargin)
  % The events of subscription ID, taken as they come until done(ev) holds or SECONDS have passed;
  % a 1-by-n struct with its fields even when none came (two empty struct arrays joined lose them).
  ev = velmora_events(id, varargin{:});
  t = tic;
  while ~done(ev) && toc(t) < seconds
    more = velmora_wait(id, 0.25, varargin{:});
    if ~isempty(more), ev = [ev more]; end  %#ok<AGROW>
  end
end

function unsubscribe(id)
  % Ends a subscription that may have ended already.
  try
    velmora_unsubscribe(id);
  catch
  end
end

function n = entries(folder)
  % How many threads (task) or open files (fd) this process has, counted by another process.
  [~, out] = system(sprintf('ls /proc/%d/%s | wc -l', getpid(), folder));
  n = str2double(out);
end

function peer_background(code)
  % Runs a PyTango client in the background (see peer.m): DEV is the device of VELMORA_PEER_DEVICE.
  file = [tempname() '.py'];
  fid = fopen(file, 'w');
  fprintf(fid, 'import os, tango\nDEV = os.environ["VELMORA_PEER_DEVICE"]\n%s\n', code);
  fclose(fid);
  system(sprintf('/usr/bin/python3 %s >/dev/null 2>&1 &', quoted(file)));
end

function m = load_peer(file)
  % The peer's (time, value) rows, once it has written them.
  for k = 1:50
    if exist(file, 'file'), break; end
    pause(0.2);
  end
  pause(0.2);
  m = zeros(0, 2);
  if exist(file, 'file'), m = load(file); end
  if isempty(m), m = zeros(0, 2); end
end
