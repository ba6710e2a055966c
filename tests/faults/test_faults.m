function test_faults()
  % The gateway while servers fail under it, on a control system of this test's own
  % (tests/faults/run brings it up and down): a device server killed while its device is open, then
  % started again on the same port; a server stopped (SIGSTOP) while a call waits for it; the Tango
  % database server killed and started again. Every call fails with a stack, in bounded time, and
  % the open devices answer again once their server is back, without being closed. Servers are
  % signalled only by the PIDs scripts/up recorded, and a stopped one is resumed whatever happens.
  tt = getenv('VELMORA_TT_NODB');
  fix = getenv('VELMORA_FIX_NODB');
  ttdb = getenv('VELMORA_TT_DB');
  % The shell reads the repository's and the run folder's paths from the environment (quoted there),
  % so no path is pasted into a command line; names and actions are this file's own words.
  server = @(name, action) system(sprintf('bash "$VELMORA_ROOT/scripts/server" "$VELMORA_RUN" %s %s', ...
                                          name, action));

  % ---- a device server killed, then started again on the same port -------------------------------
  velmora(int16(2), tt);
  r = velmora(int16(5), tt, 'double_scalar');
  check_ok('TangoTest answers before');
  check_equal('kill TangoTest', server('tangotest_nodb', 'kill'), 0);
  t = tic;
  r = velmora(int16(5), tt, 'double_scalar');
  elapsed = toc(t);
  s = stack();
  check(sprintf('a read of the killed server fails with a stack (%.2f s)', elapsed), ...
        velmora(int16(0)) == -1 && numel(s) >= 2 && isequal(r, -1));
  fprintf('  a read of the killed server failed after %.3f s\n', elapsed);
  check(sprintf('and fails fast (%.2f s)', elapsed), elapsed < 5);
  check_equal('the stack ends with the handler''s entry', s(end).reason, 'read_attribute failed');
  r = velmora(int16(9), tt);
  check_failed('status of the killed server', r, {'*', 'status failed'});
  check_equal('start TangoTest again on its port', server('tangotest_nodb', 'restart'), 0);
  % The library waits a second between two attempts to reconnect.
  back = false;
  for attempt = 1:20
    r = velmora(int16(5), tt, 'double_scalar');
    if velmora(int16(0)) == 0, back = true; break; end
    pause(0.5);
  end
  check('the open device answers again, without being closed', back && isstruct(r));

  % ---- a server stopped while a call waits for it --------------------------------------------------
  timeout = 500;
  velmora(int16(20), fix, timeout);
  check_equal('stop the fixture server (SIGSTOP)', server('fixture_nodb', 'stop'), 0);
  resume = onCleanup(@() server('fixture_nodb', 'cont'));
  t = tic;
  r = velmora(int16(9), fix);
  elapsed = toc(t);
  s = stack();
  reasons = {s.reason};
  fprintf('  a call to the stopped server ended after %.2f s with %s\n', elapsed, strjoin(reasons, ' / '));
  % The library reports the time-out of the call (CORBA's TRANSIENT_CallTimedout), then that the server
  % does not answer.
  check('a call to the stopped server fails with the time-out error', velmora(int16(0)) == -1 && ...
        ~isempty(strfind(s(1).desc, 'TRANSIENT_CallTimedout')) && any(strcmp(reasons, 'API_ServerNotRunning')) && ...
        strcmp(reasons{end}, 'status failed'));
  % cppTango reconnects once after a time-out, with a fixed 3 s: twice the time-out and 3 s.
  check(sprintf('within twice the time-out and the library''s 3 s (%.2f s)', elapsed), ...
        elapsed >= timeout / 1000 && elapsed < 2 * timeout / 1000 + 3 + 1.5);
  clear resume
  back = false;
  for attempt = 1:20
    r = velmora(int16(9), fix);
    if velmora(int16(0)) == 0, back = true; break; end
    pause(0.5);
  end
  check('the resumed server answers the open device again', back && ischar(r));
  velmora(int16(3), fix);

  % ---- many devices at once, one server among them stopped ----------------------------------------
  % Six devices of the stopped server (six spellings: six proxies) cost its time-out once, not once
  % each, and the others keep their values: the read ends in less than half of what the six
  % time-outs one after another would take.
  addpath(fullfile(getenv('VELMORA_ROOT'), 'mfiles'));
  spellings = {'test/velmora/1', 'TEST/VELMORA/1', 'Test/Velmora/1', 'test/VELMORA/1', 'TEST/velmora/1', 'Test/velmora/1'};
  silent = cellfun(@(d) strrep(fix, 'test/velmora/1', d), spellings, 'UniformOutput', false);
  devices = [{tt}, silent, {ttdb}];
  r = velmora_read(devices, 'State');
  check('every device answers first', all(cellfun('isempty', {r.error})));
  cellfun(@(d) velmora_set_timeout(d, timeout), silent);
  check_equal('stop the fixture server again', server('fixture_nodb', 'stop'), 0);
  resume = onCleanup(@() server('fixture_nodb', 'cont'));
  t = tic;
  r = velmora_read(devices, 'State');
  elapsed = toc(t);
  clear resume
  fprintf('  eight devices, six of a stopped server, read in %.2f s\n', elapsed);
  check('the stopped server''s devices give their time-out', ...
        all(cellfun(@(e) ~isempty(strfind(e, 'Timedout')), {r(2:end-1).error})));
  check('the others their values', isempty(r(1).error) && isempty(r(end).error) && ischar(r(1).value) && ischar(r(end).value));
  check(sprintf('the time-out is paid once, not once per device (%.2f s)', elapsed), ...
        elapsed < numel(silent) * timeout / 1000 / 2);
  cellfun(@velmora_close, silent);

  % ---- the database server killed, then started again ---------------------------------------------
  p = velmora(int16(40), ttdb, 'velmora_faults');
  check_ok('a property is read while the database server runs');
  check_equal('kill the database server', server('databaseds', 'kill'), 0);
  t = tic;
  r = velmora(int16(40), ttdb, 'velmora_faults');
  elapsed = toc(t);
  check_failed(sprintf('without the database server a property read fails (%.2f s)', elapsed), r, ...
               {'*', 'get_property failed'});
  r = velmora(int16(2), 'test/velmora/broken');
  check_failed('a device not yet opened cannot be found', r, {'*', 'failed to open device test/velmora/broken'});
  check_equal('start the database server again', server('databaseds', 'restart'), 0);
  back = false;
  for attempt = 1:20
    p = velmora(int16(40), ttdb, 'velmora_faults');
    if velmora(int16(0)) == 0, back = true; break; end
    pause(0.5);
  end
  check('with the database server back, the open device reads its properties again', back && isstruct(p));
  r = velmora(int16(5), ttdb, 'double_scalar');
  check_ok('and its attributes');

  % ---- a server killed and started again under a subscription to its events -----------------------
  % Periodic events of a polled attribute: the database keeps the polling, so the server polls again
  % once started; the library notices the server gone (an event with its error) and subscribes again
  % by itself when it is back.
  addpath(fullfile(getenv('VELMORA_ROOT'), 'mfiles'));
  velmora_poll_attribute(ttdb, 'double_scalar', 100);
  id = velmora_subscribe(ttdb, 'double_scalar', 'periodic');
  ev = velmora_wait(id, 5);
  check('periodic events arrive before', ~isempty(ev) && isempty(ev(end).error));
  check_equal('kill TangoTest (database mode)', server('tangotest_db', 'kill'), 0);
  t = tic;
  failed = '';
  while isempty(failed) && toc(t) < 60
    ev = velmora_wait(id, 1);
    for k = 1:numel(ev)
      if ~isempty(ev(k).error), failed = ev(k).error; end
    end
  end
  fprintf('  an event with an error arrived after %.1f s: %s\n', toc(t), strtok(failed, char(10)));
  check('an event reports the server gone', ~isempty(failed));
  check_equal('start TangoTest (database mode) again', server('tangotest_db', 'restart'), 0);
  t = tic;
  resumed = false;
  while ~resumed && toc(t) < 90
    ev = velmora_wait(id, 1);
    resumed = any(arrayfun(@(e) isempty(e.error) && isnumeric(e.value) && ~isempty(e.value), ev));
  end
  fprintf('  events resumed %.1f s after the restart, without a new subscription\n', toc(t));
  check('events resume after the restart without a new subscription', resumed);
  velmora_unsubscribe(id);
  velmora_stop_poll_attribute(ttdb, 'double_scalar');
end
