function test_polling()
  % Polling control (tags 27-35) and polled history (tags 24 and 26) against TangoTest with real
  % polling, cross-checked with PyTango. Everything this test polls is stopped whatever happens.
  dev = getenv('VELMORA_TT_NODB');
  fix = getenv('VELMORA_FIX_NODB');
  check('VELMORA_TT_NODB and VELMORA_FIX_NODB name the devices', ~isempty(dev) && ~isempty(fix));
  stop_all = onCleanup(@() stop_polling(dev));
  fields = {'ob', 'pp', 'bd', 'le', 'lu', 'dt', 'ex'};

  s = velmora(int16(27), fix);
  check_ok('polling status of a device with nothing polled');
  check_equal('nothing polled: 1-by-0', size(s), [1 0]);
  check_equal('nothing polled: the seven fields', fieldnames(s)', fields);

  % Start, with periods truncated, as PyTango sees it.
  q = velmora(int16(29), dev, 'double_scalar');
  check_equal('not polled before: a logical false', q, false);
  velmora(int16(31), dev, 'double_scalar', 300.7);
  check_ok('poll_attribute');
  velmora(int16(30), dev, 'Status', 400.2);
  check_ok('poll_command');
  velmora(int16(31), dev, 'throw_exception', 300);
  check_ok('poll_attribute of an attribute that always fails');
  p = peer_values(dev, {
    'out("attr", [d.is_attribute_polled("double_scalar"), d.get_attribute_poll_period("double_scalar")])'
    'out("cmd", [d.is_command_polled("Status"), d.get_command_poll_period("Status")])'
  });
  check_equal('PyTango sees the attribute polled every 300 ms', p.attr, [true 300]);
  check_equal('PyTango sees the command polled every 400 ms', p.cmd, [true 400]);
  check_equal('is_attribute_polled', velmora(int16(29), dev, 'double_scalar'), true);
  check_equal('is_command_polled', velmora(int16(28), dev, 'Status'), true);
  check_equal('attribute poll period', velmora(int16(35), dev, 'double_scalar'), 300);
  check_equal('command poll period', velmora(int16(34), dev, 'Status'), 400);
  % The library answers for names the device does not have from the polling status.
  p = peer_values(dev, {'out("unknown", [d.is_attribute_polled("no_such"), d.get_attribute_poll_period("no_such")])'});
  check_equal('an unknown name: not polled, period 0, as PyTango says', ...
              [velmora(int16(29), dev, 'no_such') velmora(int16(35), dev, 'no_such')], p.unknown);
  check_ok('an unknown name is not a failure');

  % Polling again changes the period.
  velmora(int16(31), dev, 'double_scalar', 250);
  p = peer_values(dev, {'out("period", d.get_attribute_poll_period("double_scalar"))'});
  check_equal('the new period, as PyTango sees it', p.period, 250);
  pause(2.8);

  % The polling status, object by object, as PyTango has it: the lines that do not move between two
  % calls, and the failure of throw_exception kept whole in ex.
  s = velmora(int16(27), dev);
  check_ok('polling status of three objects');
  p = peer_values(dev, {'out("texts", d.polling_status())'});
  check_equal('one element per polled object', numel(s), numel(p.texts));
  for k = 1:min(numel(s), numel(p.texts))
    lines = strsplit(p.texts{k}, "\n");
    check_equal(sprintf('object %d: first three lines as PyTango has them', k), {s(k).ob, s(k).pp, s(k).bd}, lines(1:3));
    if numel(lines) > 6
      want = strjoin(lines(7:end), "\n");
    else
      want = 'no error';
    end
    check_equal(sprintf('object %d: ex', k), s(k).ex, want);
  end
  failing = s(strcmp({s.ob}, 'Polled attribute name = throw_exception'));
  check('the failing object keeps the reason of its failure', numel(failing) == 1 && ...
        ~isempty(strfind(failing.ex, 'Reason = exception test')));

  % Attribute history: values, qualities and date numbers as PyTango reads the same buffer. The
  % buffer moves every period: with a long one, compare when two reads of ours around PyTango's agree.
  velmora(int16(31), dev, 'double_scalar', 3000);
  velmora(int16(30), dev, 'Status', 3000);
  peer_hist = {
    'h = d.attribute_history("double_scalar", 5)'
    'out("values", [e.value for e in h])'
    'out("qualities", [str(e.quality) for e in h])'
    'out("secs", numpy.array([[e.time.tv_sec, e.time.tv_usec, e.time.tv_nsec] for e in h]))'
  };
  same = false;
  for attempt = 1:5
    before = velmora(int16(26), dev, 'double_scalar', 5);
    q = peer_values(dev, peer_hist);
    after = velmora(int16(26), dev, 'double_scalar', 5);
    if isequal(before, after), same = true; break; end
  end
  check('two history reads agreed within five attempts', same);
  check_ok('attribute history');
  check_equal('attribute history: fields in order', fieldnames(after)', {'value', 'failed', 'errors'});
  check_equal('attribute history: five entries', size(after), [1 5]);
  if same && numel(after) == 5
    r = [after.value];
    check_equal('reading fields in order', fieldnames(r)', {'name', 'quality', 'quality_str', 'dim_x', ...
                'dim_y', 'time', 'value'});
    check_equal('read values as PyTango has them', arrayfun(@(x) x.value(1), r), q.values);
    check_equal('qualities', {r.quality_str}, strrep(q.qualities, 'ATTR_', ''));
    t = q.secs;
    want = ((t(:, 1) + t(:, 2) * 0.000001) + t(:, 3) * 0.000000001) * 1.157407407407407e-05 + 719529;
    check_equal('date numbers from PyTango''s time stamps', [r.time], want');
    check_equal('no entry failed', [after.failed], false(1, 5));
    check('no errors where none failed', all(arrayfun(@(e) isempty(e.errors), after)));
  end
  h = velmora(int16(26), dev, 'double_scalar', 0);
  check_equal('depth 0 gives none', size(h), [1 0]);
  h = velmora(int16(26), dev, 'double_scalar', 500);
  check_equal('a depth past the buffer gives the buffer', size(h), [1 10]);

  % Failed entries: no value, the device's errors as PyTango reads them.
  h = velmora(int16(26), dev, 'throw_exception', 3);
  check_ok('history of an attribute that always fails');
  q = peer_values(dev, {
    'h = d.attribute_history("throw_exception", 3)'
    'out("failed", [e.has_failed for e in h])'
    'out("reasons", [x.reason for x in h[0].get_err_stack()])'
    'out("descs", [x.desc for x in h[0].get_err_stack()])'
  });
  check_equal('every entry failed, as PyTango says', [h.failed], q.failed);
  if ~isempty(h)
    check_equal('the errors of a failed entry', {h(1).errors.reason}, q.reasons);
    check_equal('their descriptions', {h(1).errors.desc}, q.descs);
    check_equal('error list fields in order', fieldnames(h(1).errors)', {'reason', 'desc', 'origin', 'severity'});
    check_equal('a failed entry has no value', h(1).value.value, []);
    check_equal('a failed entry is INVALID', h(1).value.quality_str, 'INVALID');
  end

  % Command history, as PyTango reads it.
  same = false;
  for attempt = 1:5
    before = velmora(int16(24), dev, 'Status', 3);
    q = peer_values(dev, {'h = d.command_history("Status", 3)', ...
                          'out("values", [e.extract() for e in h])', ...
                          'out("secs", numpy.array([[e.get_date().tv_sec, e.get_date().tv_usec] for e in h]))'});
    after = velmora(int16(24), dev, 'Status', 3);
    if isequal(before, after), same = true; break; end
  end
  check('two command history reads agreed', same);
  check_equal('command history: fields in order', fieldnames(after)', {'time', 'value', 'failed', 'errors'});
  if same && numel(after) == 3
    check_equal('command results as PyTango has them', {after.value}, q.values);
    t = q.secs;
    check_equal('their date numbers', [after.time], ((t(:, 1) + t(:, 2) * 0.000001) * 1.157407407407407e-05 + 719529)');
    check_equal('no command entry failed', [after.failed], false(1, 3));
  end
  velmora(int16(30), dev, 'DevVoid', 200);
  pause(0.5);
  h = velmora(int16(24), dev, 'DevVoid', 2);
  check_equal('a command returning nothing: empty values', {h.value}, {[], []});

  % Stop, as PyTango sees it.
  velmora(int16(33), dev, 'double_scalar');
  check_ok('stop_poll_attribute');
  velmora(int16(32), dev, 'Status');
  check_ok('stop_poll_command');
  p = peer_values(dev, {'out("now", [d.is_attribute_polled("double_scalar"), d.is_command_polled("Status")])'});
  check_equal('PyTango sees both stopped', p.now, [false false]);
  check_equal('is_attribute_polled after stop', velmora(int16(29), dev, 'double_scalar'), false);

  % Refusals, each before any Tango call where the gateway can tell.
  nowhere = 'tango://127.0.0.1:1/nothing/here/1#dbase=no';
  wrong = {'invalid argument specified', 'invalid argin specified'};
  wrongd = {'1-by-1 double array expected', 'invalid argument specified (wrong type or dims)'};
  refusals = {
    % tag  device   name                argument     reasons                                 descriptions
    31,    nowhere, 'double_scalar',    int32(100),  wrong,                                  wrongd
    30,    nowhere, 'Status',           [100 200],   wrong,                                  wrongd
    31,    nowhere, 'double_scalar',    NaN,         {'invalid argin specified'},            {'value out of range for a 32-bit integer'}
    31,    nowhere, 'double_scalar',    100,         {'*', ['failed to execute poll_attribute on ' nowhere]}, {'could not obtain a valid device reference'}
    31,    dev,     'double_scalar',    3,           {'*', 'poll_attribute failed'},         {['failed to execute poll_attribute on device ' dev]}
    33,    dev,     'double_scalar',    [],          {'*', 'stop_poll_attribute failed'},    {['failed to execute stop_poll_attribute on device ' dev]}
    26,    nowhere, 'double_scalar',    '3',         wrong,                                  wrongd
    24,    nowhere, 'Status',           sparse(3),   {'invalid argin specified'},            {'1-by-1 double array expected (full, not sparse)'}
    24,    dev,     'status',           3,           {'command not found'},                  {['status is not a valid ' dev ' command']}
    26,    dev,     'no_such',          3,           {'API_AttrNotFound'},                   {['no_such is not a valid ' dev ' attribute']}
    26,    dev,     'double_scalar_w',  3,           {'failed to read attribute write only attribute'}, {['attribute double_scalar_w of ' dev ' is not readable']}
    26,    dev,     'double_scalar',    3,           {'*', 'attribute_history failed'},      {['failed to execute attribute_history on device ' dev]}
    26,    nowhere, 'double_scalar',    3,           {'*', ['failed to execute attribute_history on ' nowhere]}, {'could not obtain a valid device reference'}
    27,    nowhere, '',                 [],          {'*', 'com. error'},                    {'could not obtain a valid device reference'}
  };
  for k = 1:rows(refusals)
    [tag, device, name, arg, reasons, descs] = refusals{k, :};
    if tag == 27
      r = velmora(int16(tag), device);
    elseif isempty(arg) && ~ischar(arg)
      r = velmora(int16(tag), device, name);
    else
      r = velmora(int16(tag), device, name, arg);
    end
    check_failed(sprintf('tag %d refusal (case %d)', tag, k), r, reasons, descs);
  end
  for tag = [27 28 29 34 35]
    clear ans
    if tag == 27, velmora(int16(tag), dev); else, velmora(int16(tag), dev, 'Status'); end
    given = exist('ans', 'var') == 1;
    check_ok(sprintf('tag %d with no output: the call succeeds', tag));
    check(sprintf('tag %d with no output: the result is ans', tag), given);
  end
  clear stop_all
  p = peer_values(dev, {'out("n", len(d.polling_status()))'});
  check_equal('nothing left polled', p.n, 0);

  history_of_failing_commands();
end

function history_of_failing_commands()
  % Polled commands whose runs fail, on the fixture in the database (the fixture without one is left
  % unpolled): AlwaysFails fails on every run, FailsEveryOther on odd runs (an even run returns its
  % number). Every entry of a history of failed runs comes back with the device's errors, as the
  % polling status tells of them; a history of runs in turn as PyTango reads it.
  fix = getenv('VELMORA_FIX_DB');
  check('VELMORA_FIX_DB names the fixture in the database', ~isempty(fix));
  if isempty(fix), return; end
  commands = {'AlwaysFails', 'FailsEveryOther'};
  stop = onCleanup(@() cellfun(@(c) velmora(int16(32), fix, c), commands));
  for c = commands
    velmora(int16(30), fix, c{1}, 100);
    check_ok(['poll_command ' c{1}]);
  end
  pause(1.3);
  % A long period then, so that two reads of ours around PyTango's can agree.
  for c = commands, velmora(int16(30), fix, c{1}, 3000); end

  same = false;
  for attempt = 1:5
    before = velmora(int16(24), fix, 'AlwaysFails', 5);
    q = peer_values(fix, {'s = [t for t in d.polling_status() if t.startswith("Polled command name = AlwaysFails\n")]'
                          'out("status", s[0])'});
    after = velmora(int16(24), fix, 'AlwaysFails', 5);
    if isequal(before, after), same = true; break; end
  end
  check('two reads of the history of AlwaysFails agreed', same);
  check_ok('history of a command whose every run failed');
  check_equal('its fields in order', fieldnames(after)', {'time', 'value', 'failed', 'errors'});
  check_equal('five entries', size(after), [1 5]);
  if same && numel(after) == 5
    check_equal('every entry failed', [after.failed], true(1, 5));
    check('no entry has a value', all(arrayfun(@(e) isempty(e.value), after)));
    lines = strtrim(strsplit(q.status, "\n"));
    told = @(key) regexprep(lines{strncmp(lines, [key ' = '], numel(key) + 3)}, '^[^=]*= ', '');
    errors = [after.errors];
    check_equal('one error per entry', size(errors), [1 5]);
    check_equal('error fields in order', fieldnames(errors)', {'reason', 'desc', 'origin', 'severity'});
    check_equal('the reason the polling status gives', unique({errors.reason}), {told('Reason')});
    check_equal('its description', unique({errors.desc}), {told('Desc')});
    check_equal('its origin', unique({errors.origin}), {told('Origin')});
    check_equal('severity ERR', [errors.severity], ones(1, 5));
    % The status gives the intervals between the last records in ms, newest first.
    deltas = str2double(strsplit(told('Delta between last records (in mS)'), ','));
    ours = fliplr(diff([after.time]) * 86400000);
    k = min(numel(ours), numel(deltas));
    check('entry times an interval apart as the polling status has them (to the ms)', ...
          k > 0 && all(abs(ours(1:k) - deltas(1:k)) <= 1));
  end

  same = false;
  for attempt = 1:5
    before = velmora(int16(24), fix, 'FailsEveryOther', 6);
    q = peer_values(fix, {'h = d.command_history("FailsEveryOther", 6)'
                          'out("failed", [e.has_failed() for e in h])'
                          'out("values", [e.extract() for e in h if not e.has_failed()])'
                          'out("reasons", [e.get_err_stack()[0].reason for e in h if e.has_failed()])'
                          'out("descs", [e.get_err_stack()[0].desc for e in h if e.has_failed()])'
                          'out("secs", numpy.array([[e.get_date().tv_sec, e.get_date().tv_usec] for e in h]))'});
    after = velmora(int16(24), fix, 'FailsEveryOther', 6);
    if isequal(before, after), same = true; break; end
  end
  check('two reads of the history of FailsEveryOther agreed', same);
  check_ok('history of a command failing every other run');
  if same && numel(after) == 6
    failed = [after.failed];
    check_equal('failed entries as PyTango has them', failed, q.failed);
    check('failed and successful runs in turn', all(diff(failed) ~= 0));
    check('a failed entry has no value, a successful one no errors', ...
          all(arrayfun(@(e) isempty(e.value), after(failed))) && all(arrayfun(@(e) isempty(e.errors), after(~failed))));
    check_equal('values as PyTango has them', double([after(~failed).value]), q.values);
    check_equal('values are int32', class(after(find(~failed, 1)).value), 'int32');
    errors = [after(failed).errors];
    check_equal('reasons as PyTango has them', {errors.reason}, q.reasons);
    check_equal('descriptions as PyTango has them', {errors.desc}, q.descs);
    t = q.secs;
    check_equal('date numbers from PyTango''s time stamps', [after.time], ((t(:, 1) + t(:, 2) * 0.000001) * 1.157407407407407e-05 + 719529)');
  end
end

function stop_polling(dev)
  % Whatever the test started, stopped; what was not polled just fails quietly.
  for a = {'double_scalar', 'throw_exception'}
    velmora(int16(33), dev, a{1});
  end
  for c = {'Status', 'DevVoid'}
    velmora(int16(32), dev, c{1});
  end
end
