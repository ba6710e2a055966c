function test_database_faults()
  % The database client's own time-out while the Tango database server is stopped (SIGSTOP), on the
  % control system tests/faults/run brings up for these tests: a listing and every device property
  % call fail with the time-out instead of waiting, and the client answers again
  % once the server is resumed. The server is signalled only by the PID scripts/up recorded, and
  % resumed whatever happens.
  addpath(fullfile(getenv('VELMORA_ROOT'), 'mfiles'));
  server = @(name, action) system(sprintf('bash "$VELMORA_ROOT/scripts/server" "$VELMORA_RUN" %s %s', name, action));
  listed = velmora_devices('sys/*');
  check('the database lists its devices before', any(strcmp(listed, 'sys/tg_test/1')));
  velmora_properties(getenv('VELMORA_TT_DB'), {'velmora_faults_a'});
  velmora_set_database_timeout(300);
  restore = onCleanup(@() velmora_set_database_timeout(3000));

  check_equal('stop the database server (SIGSTOP)', server('databaseds', 'stop'), 0);
  resume = onCleanup(@() server('databaseds', 'cont'));
  t = tic;
  try
    velmora_devices('sys/*');
    id = 'answered';
  catch err
    id = err.identifier;
  end
  fprintf('  a listing with the database stopped ended after %.2f s: %s\n', toc(t), id);
  check_equal('a listing with the database stopped fails with the time-out', id, 'velmora:TRANSIENT_CallTimedout');
  % The devices' properties go through the library's own connection to the database, which holds
  % the client's time-out for the call: each fails with it, well before the library's own 3 s would
  % have run out once (a device opened before, so that only the property call waits).
  dev = getenv('VELMORA_TT_DB');
  calls = {
    @() velmora_property(dev, 'velmora_faults_a')
    @() velmora_properties(dev, {'velmora_faults_a'})
    @() velmora_put_property(dev, 'velmora_faults_a', {'1'})
    @() velmora_put_properties(dev, struct('name', 'velmora_faults_a', 'value', {{'1'}}))
    @() velmora_delete_property(dev, 'velmora_faults_a')
    @() velmora_delete_properties(dev, {'velmora_faults_a'})
  };
  for k = 1:rows(calls)
    t = tic;
    [id, message] = caught(calls{k});
    elapsed = toc(t);
    check(sprintf('%s with the database stopped fails with the time-out (%s, %.2f s)', func2str(calls{k}), ...
                  message, elapsed), strcmp(id, 'velmora:TRANSIENT_CallTimedout') && elapsed < 2.5);
  end
  check_equal('resume the database server', server('databaseds', 'cont'), 0);
  clear resume

  back = false;
  for attempt = 1:20
    try
      back = isequal(velmora_devices('sys/*'), listed);
      break;
    catch
      pause(0.5);
    end
  end
  check('the client answers again once the server is back, with the same list', back);
end
