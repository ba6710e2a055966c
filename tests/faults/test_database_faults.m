function test_database_faults()
  % The engine's calls to the Tango database while its server is stopped (SIGSTOP) and while it is
  % gone (killed), on the control system tests/faults/run brings up for these tests: a listing, a
  % class property read and every device property call fail within the client's time-out (a margin
  % for the host's own work), with a reason that says which, and the calls answer again once the
  % server is back. The server is signalled only by the PID scripts/up recorded, and resumed or
  % started again whatever happens.
  addpath(fullfile(getenv('VELMORA_ROOT'), 'mfiles'));
  server = @(name, action) system(sprintf('bash "$VELMORA_ROOT/scripts/server" "$VELMORA_RUN" %s %s', name, action));
  % For the clean-up, which also runs once the server is back: a server already running says so.
  quietly = @(name, action) system(sprintf('bash "$VELMORA_ROOT/scripts/server" "$VELMORA_RUN" %s %s >/dev/null 2>&1', name, action));
  dev = getenv('VELMORA_TT_DB');
  listed = velmora_devices('sys/*');
  check('the database lists its devices before', any(strcmp(listed, 'sys/tg_test/1')));
  % The device opened before, so that only the property call waits for the database.
  velmora_properties(dev, {'velmora_faults_a'});
  timeout = 300;
  velmora_set_database_timeout(timeout);
  restore = onCleanup(@() velmora_set_database_timeout(3000));
  bound = timeout / 1000 + 1.5;

  calls = {
    @() velmora_devices('sys/*')
    @() velmora_class_property('TangoTest', 'velmora_faults_a')
    @() velmora_property(dev, 'velmora_faults_a')
    @() velmora_properties(dev, {'velmora_faults_a'})
    @() velmora_put_property(dev, 'velmora_faults_a', {'1'})
    @() velmora_put_properties(dev, struct('name', 'velmora_faults_a', 'value', {{'1'}}))
    @() velmora_delete_property(dev, 'velmora_faults_a')
    @() velmora_delete_properties(dev, {'velmora_faults_a'})
  };
  % How the server is made silent, the reasons its silence gives, and how it is brought back. A
  % killed server refuses a new connection, or breaks the one a call was waiting on when the kill
  % came while it was kept open: either says the server is gone.
  faults = {
    'stop', '^velmora:TRANSIENT_CallTimedout$', 'cont'
    'kill', '^velmora:(TRANSIENT_ConnectFailed|COMM_FAILURE_\w+)$', 'restart'
  };
  for f = 1:rows(faults)
    [action, expected, back_action] = faults{f, :};
    check_equal(sprintf('%s the database server', action), server('databaseds', action), 0);
    back = onCleanup(@() quietly('databaseds', back_action));
    slowest = 0;
    for k = 1:rows(calls)
      t = tic;
      [id, message] = caught(calls{k});
      elapsed = toc(t);
      slowest = max(slowest, elapsed);
      check(sprintf('database server (%s): %s fails with %s within %.1f s (%.2f s: %s)', action, ...
                    func2str(calls{k}), expected, bound, elapsed, message), ...
            ~isempty(regexp(id, expected, 'once')) && elapsed < bound);
    end
    fprintf('  database server (%s): the slowest of %d calls ended after %.2f s\n', action, rows(calls), slowest);
    % The time-out stays the client's own to set while the database answers nothing.
    t = tic;
    velmora_set_database_timeout(timeout);
    check(sprintf('database server (%s): the time-out is set at once (%.2f s)', action, toc(t)), ...
          velmora_database_timeout() == timeout && toc(t) < bound);
    check_equal(sprintf('bring the database server back (%s)', back_action), server('databaseds', back_action), 0);
    clear back
    check(sprintf('database server (%s, then %s): every call answers again', action, back_action), ...
          answers_again(calls, listed));
  end
end

% Whether, within some seconds of the server's return, the listing gives the list of before and
% every other call answers.
function ok = answers_again(calls, listed)
  ok = false;
  for attempt = 1:20
    try
      ok = isequal(calls{1}(), listed);
      for k = 2:rows(calls)
        calls{k}();
      end
      return;
    catch
      ok = false;
      pause(0.5);
    end
  end
end
