function test_information()
  % Device information through tags 9-14, 17 and 36, against TangoTest and the fixture, each value
  % checked against what PyTango reads from the same device.
  dev = getenv('VELMORA_TT_NODB');
  fix = getenv('VELMORA_FIX_NODB');
  check('VELMORA_TT_NODB and VELMORA_FIX_NODB name the devices', ~isempty(dev) && ~isempty(fix));

  p = peer_values(dev, {
    'i = d.info()'
    'out("class", i.dev_class)'
    'out("server", i.server_id)'
    'out("host", i.server_host)'
    'out("version", i.server_version)'
    'out("doc_url", i.doc_url)'
    'out("type", i.dev_type)'
    'out("state", int(d.state()))'
    'out("state_name", str(d.state()))'
    'out("status", d.status())'
    'out("description", d.description())'
    'out("admin", d.adm_name())'
    'out("idl", d.get_idl_version())'
  });

  i = velmora(int16(11), dev);
  check_ok('info succeeds');
  check_equal('info: fields in order', fieldnames(i)', {'class', 'server', 'host', 'version', 'doc_url', 'type'});
  check_equal('info as PyTango has it', i, struct('class', p.class, 'server', p.server, 'host', p.host, ...
              'version', p.version, 'doc_url', p.doc_url, 'type', p.type));
  check_equal('info: the type is the library''s text', i.type, 'Uninitialised');

  s = velmora(int16(12), dev);
  check_ok('state succeeds');
  check_equal('state as PyTango has it', s, struct('value', p.state, 'name', p.state_name));
  check_equal('status as PyTango has it', velmora(int16(9), dev), p.status);
  check_equal('description as PyTango has it', velmora(int16(13), dev), p.description);
  check_equal('admin name as PyTango has it', velmora(int16(14), dev), p.admin);
  check_equal('IDL version as PyTango has it', velmora(int16(36), dev), p.idl);
  t = velmora(int16(10), dev);
  check_ok('ping succeeds');
  check('ping is a 1-by-1 double of microseconds', isa(t, 'double') && isequal(size(t), [1 1]) && t > 0);

  % The black box lists the device's last requests, newest first: here the two just made.
  velmora(int16(9), dev);
  velmora(int16(13), dev);
  b = velmora(int16(17), dev, 2.7);
  check_ok('black box succeeds');
  check_equal('black box: 2.7 asks for 2, in a cell row', size(b), [1 2]);
  check('black box: the description request first', iscell(b) && ~isempty(strfind(b{1}, 'Attribute description requested')));
  check('black box: the status request second', iscell(b) && ~isempty(strfind(b{2}, 'Attribute status requested')));

  % The fixture's state follows SetStateCode. Past 13 the ORB cannot read the code at all (PyTango
  % fails there): it reads as UNKNOWN, 13.
  states = {int32(5), 5, 'EXTRACT'; int32(13), 13, 'UNKNOWN'; int32(20), 13, 'UNKNOWN'};
  for k = 1:rows(states)
    [code, value, name] = states{k, :};
    velmora(int16(4), fix, 'SetStateCode', code);
    check_equal(sprintf('state code %d', code), velmora(int16(12), fix), struct('value', value, 'name', name));
    check_ok(sprintf('state code %d is not a failure', code));
  end
  q = peer_values(fix, {'d.command_inout("SetStateCode", 5)', 'out("state", int(d.state()))', ...
                        'd.command_inout("SetStateCode", 0)'});
  check_equal('PyTango reads the same fixture state', q.state, 5);

  % Refusals: the count of the black box is checked before the device is contacted (the unreachable
  % name shows it), and each tag reports a device that cannot be opened under its own name.
  nowhere = 'tango://127.0.0.1:1/nothing/here/1#dbase=no';
  wrong = {'invalid argument specified', 'invalid argin specified'};
  range = 'value out of range for a 32-bit integer';
  refusals = {
    % count          reasons                      descriptions
    [2 3],           wrong,                       {'1-by-1 double array expected', 'invalid argument specified (wrong type or dims)'}
    int32(2),        wrong,                       {'1-by-1 double array expected', 'invalid argument specified (wrong type or dims)'}
    '2',             wrong,                       {'1-by-1 double array expected', 'invalid argument specified (wrong type or dims)'}
    sparse(2),       {'invalid argin specified'}, {'1-by-1 double array expected (full, not sparse)'}
    NaN,             {'invalid argin specified'}, {range}
    Inf,             {'invalid argin specified'}, {range}
    3e9,             {'invalid argin specified'}, {range}
  };
  for k = 1:rows(refusals)
    [n, reasons, descs] = refusals{k, :};
    r = velmora(int16(17), nowhere, n);
    check_failed(sprintf('black box count refused (case %d)', k), r, reasons, descs);
  end
  r = velmora(int16(17), dev, 0);
  check_failed('the device refuses a count of 0', r, {'*', 'black_box failed'}, ...
               {['failed to execute black_box on device ' dev]});
  e = stack();
  check_equal('with its own reason', e(1).reason, 'API_BlackBoxArgument');

  words = {9, 'status'; 10, 'ping'; 11, 'info'; 12, 'state'; 13, 'description'; 14, 'admin_name'; ...
           36, 'get_idl_version'};
  for k = 1:rows(words)
    [tag, word] = words{k, :};
    r = velmora(int16(tag), nowhere);
    check_failed([word ' of a device that cannot be opened'], r, {'*', 'com. error'}, ...
                 {'could not obtain a valid device reference'});
    e = stack();
    check_equal([word ': origin'], e(end).origin, ['Velmora::' word]);
    clear ans
    velmora(int16(tag), dev);
    given = exist('ans', 'var') == 1;
    check_ok([word ' with no output: the call succeeds']);
    check([word ' with no output: the result is ans'], given);
  end
end
