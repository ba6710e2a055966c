function test_database_faults()
  % The database client's own time-out while the Tango database server is stopped (SIGSTOP), on the
  % control system tests/faults/run brings up for these tests: a listing fails with the time-out
  % instead of waiting, the devices' connections are not the client's, and the client answers again
  % once the server is resumed. The server is signalled only by the PID scripts/up recorded, and
  % resumed whatever happens.
  addpath(fullfile(getenv('VELMORA_ROOT'), 'mfiles'));
  server = @(name, action) system(sprintf('bash "$VELMORA_ROOT/scripts/server" "$VELMORA_RUN" %s %s', name, action));
  listed = velmora_devices('sys/*');
  check('the database lists its devices before', any(strcmp(listed, 'sys/tg_test/1')));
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
