function test_clears()
  % Every form of clear, after every kind of use, leaves nothing behind that the next load does not
  % take up again: five cycles of use (events of each kind, several devices at once, the database,
  % both MEX files), the clear, and calls that prove the next load works, counted in a child Octave
  % whose threads and open files are its own. The count after the fifth cycle of each form is no
  % more than after its first; then events still arrive and the child exits with status 0.
  fix = getenv('VELMORA_FIX_DB');
  tt = getenv('VELMORA_TT_DB');
  if isempty(fix) || isempty(getenv('TANGO_HOST'))
    check('clears need the database-mode devices', false);
    return;
  end
  mdir = fullfile(fileparts(mfilename('fullpath')), '..', '..', 'mfiles');
  addpath(mdir);
  % Periodic events need polling; the other kinds come from the fixture's pushed attribute.
  velmora_poll_attribute(fix, 'counter_rw', 100);
  polled = onCleanup(@() velmora_stop_poll_attribute(fix, 'counter_rw'));

  % Two uses: without events first (the library is ended with the last MEX file and started again),
  % then with events of each kind (the library is kept from then on). Forms that leave the
  % functions' MEX file loaded leave its subscriptions open: the cycle ends them itself there, as a
  % caller would.
  plain = ['F = getenv("VELMORA_FIX_DB"); T = getenv("VELMORA_TT_DB"); ' ...
           'velmora_read({T, F}, "State"); velmora_devices("sys/*"); velmora(int16(5), T, "double_scalar"); '];
  events = ['ids = [velmora_subscribe(F, "pushed", "change"), velmora_subscribe(F, "pushed", "archive"), ' ...
            'velmora_subscribe(F, "pushed", "user"), velmora_subscribe(F, "pushed", "data_ready"), ' ...
            'velmora_subscribe(F, "counter_rw", "periodic"), velmora_subscribe(T, "double_scalar", "config")]; ' ...
            'velmora_wait(ids(1), 2); '];
  ends = 'for id = ids, velmora_unsubscribe(id); end; ';
  uses = {'without events', plain, ''; 'with events', [plain events], ends};
  forms = {'clear', 'clear all', 'clear functions', 'clear velmora'};
  keeps_engine = [true false false true];
  after = ['T = getenv("VELMORA_TT_DB"); ' ...
           'ok = isnumeric(velmora_read(T, "double_scalar")) && isstruct(velmora(int16(5), T, "double_scalar")) ' ...
           '&& isempty(velmora_subscriptions()); ' ...
           'printf("cycle %d %d %d\n", numel(readdir("/proc/self/task")) - 2, numel(readdir("/proc/self/fd")) - 2, ok); '];
  code = 'addpath(getenv("VELMORA_MFILES")); addpath(getenv("VELMORA_GATEWAY")); ';
  for u = 1:rows(uses)
    for f = 1:numel(forms)
      cycle = uses{u, 2};
      if keeps_engine(f), cycle = [cycle uses{u, 3}]; end
      code = [code repmat([cycle forms{f} '; ' after], 1, 5)];  %#ok<AGROW>
    end
  end
  code = [code 'F = getenv("VELMORA_FIX_DB"); printf("events %d\n", numel(velmora_wait(velmora_subscribe(F, "pushed", "change"), 2)));'];
  setenv('VELMORA_MFILES', mdir);
  setenv('VELMORA_GATEWAY', fileparts(which('velmora')));
  [status, out] = system(sprintf('timeout 120 octave-cli --no-history --norc --eval %s 2>&1', quoted(code)));

  found = regexp(out, 'cycle (\d+) (\d+) (\d+)', 'tokens');
  counts = str2double(vertcat(found{:}));
  if ~check(sprintf('five cycles of each use and form ran (%s)', strtrim(out)), rows(counts) == 5 * rows(uses) * numel(forms))
    return;
  end
  for u = 1:rows(uses)
    for f = 1:numel(forms)
      k = 5 * ((u - 1) * numel(forms) + f);
      c = counts(k - 4 : k, :);
      what = sprintf('%s %s', forms{f}, uses{u, 1});
      check(sprintf('after %s the next calls work, no subscription left', what), all(c(:, 3) == 1));
      check(sprintf('%s: threads after each cycle %s, no more after the fifth than after the first', what, ...
                    mat2str(c(:, 1)')), c(5, 1) <= c(1, 1));
      check(sprintf('%s: open files after each cycle %s, no more after the fifth than after the first', what, ...
                    mat2str(c(:, 2)')), c(5, 2) <= c(1, 2));
    end
  end
  check(sprintf('after the last clear events arrive, and the child exits with status 0 (status %d)', status), ...
        ~isempty(regexp(out, 'events [1-9]', 'once')) && status == 0);
  many_clears();
end

function many_clears()
  % Three hundred cycles of an event taken and `clear functions`, in a child Octave allowed 1024 open
  % files: a clear that left ZeroMQ's threads and descriptors behind (six descriptors each) would
  % run it out of them before the end. Each cycle subscribes to the fixture's change events of
  % `pushed`, whose subscription brings one event at once, takes it, and clears. The child exits
  % with status 0, with no more threads and open files after the last cycle than after the first.
  cycles = 300;
  % The library's own sockets come and go a little (omniORB's connections, ZeroMQ's sockets, which
  % it closes on a thread of its own): each count is the least of six taken over a second. What
  % a clear leaves behind stays, and counts in that too.
  counts = ['c = [numel(readdir("/proc/self/task")), numel(readdir("/proc/self/fd"))] - 2; ' ...
            'for j = 1:5, pause(0.2); c = min(c, [numel(readdir("/proc/self/task")), numel(readdir("/proc/self/fd"))] - 2); end; '];
  % A child stopped by the time-out leaves no octave-workspace behind.
  code = ['sigterm_dumps_octave_core(false); addpath(getenv("VELMORA_MFILES")); F = getenv("VELMORA_FIX_DB"); ' ...
          'missed = 0; t = tic; ' ...
          sprintf('for k = 1:%d, ', cycles) ...
          'missed = missed + isempty(velmora_wait(velmora_subscribe(F, "pushed", "change"), 5)); ' ...
          'clear functions; if k == 1, seconds = toc(t); ' counts 'first = c; t = tic; end; ' ...
          'if mod(k, 50) == 0, printf("cycle %d\n", k); fflush(stdout); end; end; ' ...
          'seconds = seconds + toc(t); ' counts ...
          'printf("cycles %d missed %d first %d %d last %d %d seconds %.1f\n", k, missed, first, c, seconds);'];
  shell = ['ulimit -n 1024 && exec octave-cli --no-history --norc --eval ' quoted(code)];
  [status, out] = system(['timeout 120 bash -c ' quoted(shell) ' 2>&1']);
  found = regexp(out, 'cycles (\d+) missed (\d+) first (\d+) (\d+) last (\d+) (\d+) seconds ([\d.]+)', 'tokens', 'once');
  if ~check(sprintf('%d cycles of an event and clear functions ran under ulimit -n 1024 (status %d: %s)', ...
                    cycles, status, strtrim(out)), status == 0 && numel(found) == 7)
    return;
  end
  n = reshape(str2double(found), 1, []);
  check_equal(sprintf('each of the %d cycles took an event (%s s in all)', cycles, found{7}), n(1:2), [cycles 0]);
  check(sprintf('threads after the first cycle %d, after the last %d: no more', n(3), n(5)), n(5) <= n(3));
  check(sprintf('open files after the first cycle %d, after the last %d: no more', n(4), n(6)), n(6) <= n(4));
end
