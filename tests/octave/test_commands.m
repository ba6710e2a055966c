function test_commands()
  % Commands of TangoTest through tags 4 (run), 18 (describe all) and 19 (describe one). TangoTest's
  % typed commands echo their argument, so each row states what goes in and what must come back.
  dev = getenv('VELMORA_TT_NODB');
  check('VELMORA_TT_NODB names the TangoTest device', ~isempty(dev));

  lsa = struct('lvalue', int32([1 -2 3]), 'svalue', {{'a', 'b', 'c', 'd', 'e'}});
  dsa = struct('dvalue', [0.5 -2], 'svalue', {{'x'}});
  runs = {
    % command                   argin                              expected result
    'DevBoolean',               uint16(7),                         uint16(1)
    'DevBoolean',               uint16(0),                         uint16(0)
    'DevShort',                 int16(-32768),                     int16(-32768)
    'DevLong',                  int32(-2147483648),                int32(-2147483648)
    'DevFloat',                 single(-1.5),                      single(-1.5)
    'DevDouble',                -1.25e300,                         -1.25e300
    'DevDouble',                complex(2.5, -1),                  2.5
    'DevUShort',                uint16(65535),                     uint16(65535)
    'DevULong',                 uint32(4294967295),                uint32(4294967295)
    'DevString',                'it''s Velmora',                   'it''s Velmora'
    % the empty text comes back as mxCreateString makes it from "": 0-by-0
    'DevString',                char(zeros(1, 0)),                 ''
    'DevVarCharArray',          char([65 66 0 255]),               uint8([65 66 0 255])
    'DevVarCharArray',          char(zeros(1, 0)),                 zeros(1, 0, 'uint8')
    'DevVarShortArray',         int16([-32768 0 32767]),           int16([-32768 0 32767])
    'DevVarShortArray',         zeros(1, 0, 'int16'),              zeros(1, 0, 'int16')
    'DevVarLongArray',          int32([-2147483648 1 2147483647]), int32([-2147483648 1 2147483647])
    'DevVarLongArray',          zeros(1, 0, 'int32'),              zeros(1, 0, 'int32')
    'DevVarFloatArray',         single([1.5 -2 1e30]),             single([1.5 -2 1e30])
    'DevVarFloatArray',         zeros(1, 0, 'single'),             zeros(1, 0, 'single')
    'DevVarDoubleArray',        [pi -1e-300 0],                    [pi -1e-300 0]
    'DevVarDoubleArray',        zeros(1, 0),                       zeros(1, 0)
    'DevVarUShortArray',        uint16([0 1 65535]),               uint16([0 1 65535])
    'DevVarUShortArray',        zeros(1, 0, 'uint16'),             zeros(1, 0, 'uint16')
    'DevVarULongArray',         uint32([0 4294967295]),            uint32([0 4294967295])
    'DevVarULongArray',         zeros(1, 0, 'uint32'),             zeros(1, 0, 'uint32')
    'DevVarStringArray',        {'one', '', 'three'},              {'one', '', 'three'}
    'DevVarStringArray',        cell(1, 0),                        cell(1, 0)
    'DevVarLongStringArray',    lsa,                               lsa
    % fields in another order, and one more, still make the same argument
    'DevVarLongStringArray',    struct('svalue', {cell(1, 0)}, 'lvalue', int32([7 8]), 'note', 1), ...
                                struct('lvalue', int32([7 8]), 'svalue', {cell(1, 0)})
    'DevVarDoubleStringArray',  dsa,                               dsa
    'DevVarDoubleStringArray',  struct('dvalue', zeros(1, 0), 'svalue', {{'p', 'q'}}), ...
                                struct('dvalue', zeros(1, 0), 'svalue', {{'p', 'q'}})
  };
  for k = 1:rows(runs)
    [cmd, argin, want] = runs{k, :};
    what = sprintf('%s(%s %s)', cmd, class(argin), mat2str(size(argin)));
    got = velmora(int16(4), dev, cmd, argin);
    check_ok([what ' succeeds']);
    check_equal([what ' gives the echo'], got, want);
    if isstruct(want)
      check_equal([what ' result fields in order'], fieldnames(got)', fieldnames(want)');
    end
  end

  % Large arrays of every class, sent from Octave's memory and (from 4096 elements on) handed back as
  % Octave's own values: the same values, and a result that is independent of the next one.
  n = 5000;
  big = {
    'DevVarDoubleArray',   rand(1, n)
    'DevVarFloatArray',    single(rand(1, n))
    'DevVarShortArray',    int16(mod(1:n, 60000) - 30000)
    'DevVarUShortArray',   uint16(mod(1:n, 65536))
    'DevVarLongArray',     int32((1:n) * 4093 - 2e9)
    'DevVarULongArray',    uint32((1:n) * 858993)
    'DevVarCharArray',     char(mod(1:n, 256))
  };
  for k = 1:rows(big)
    [cmd, argin] = big{k, :};
    want = argin;
    if ischar(argin), want = uint8(argin); end
    got = velmora(int16(4), dev, cmd, argin);
    check_equal(sprintf('%s of %d elements comes back whole', cmd, n), got, want);
    got(1) = got(2);
    again = velmora(int16(4), dev, cmd, argin);
    check_equal(sprintf('%s: a changed result leaves the next one alone', cmd), again, want);
  end
  x = rand(1, 1e6);
  check_equal('DevVarDoubleArray of 1e6 elements', velmora(int16(4), dev, 'DevVarDoubleArray', x), x);
  s = velmora(int16(4), dev, 'DevVarLongStringArray', struct('lvalue', int32(1:n), 'svalue', {{'a'}}));
  check_equal('a large number part of a compound result', s.lvalue, int32(1:n));

  % DevVoid in and out: no argin needed (one given is not looked at) and output 0 stays unset.
  velmora(int16(4), dev, 'DevVoid');
  check_ok('DevVoid runs without argin and without output');
  velmora(int16(4), dev, 'DevVoid', {'ignored'});
  check_ok('DevVoid ignores a given argin');
  unset = false;
  try
    r = velmora(int16(4), dev, 'DevVoid');
  catch
    unset = true;
  end
  check('DevVoid leaves output 0 unset', unset);

  p = peer_values(dev, {'out("state", str(d.state()))', 'out("status", d.status())', ...
                        'q = d.command_list_query()', ...
                        'out("names", [c.cmd_name for c in q])', ...
                        'out("tags", [c.cmd_tag for c in q])', ...
                        'out("in_types", [int(c.in_type) for c in q])', ...
                        'out("out_types", [int(c.out_type) for c in q])', ...
                        'out("in_descs", [c.in_type_desc for c in q])', ...
                        'out("out_descs", [c.out_type_desc for c in q])', ...
                        'out("levels", [int(c.disp_level) for c in q])'});
  check_equal('State gives the state name as a char row', velmora(int16(4), dev, 'State'), p.state);
  check_equal('Status gives the status text', velmora(int16(4), dev, 'Status'), p.status);

  % Refusals of the argument: only the conversion's entry, nothing sent.
  s2 = repmat(lsa, 2, 1);
  d2 = repmat(dsa, 2, 1);
  refusals = {
    % command                   argin                                  description
    'DevLong',                  5,                                     '1-by-1 int32 array expected'
    'DevLong',                  int32([1 2]),                          '1-by-1 int32 array expected'
    'DevShort',                 int16([1 2]),                          '1-by-1 int16 array expected'
    'DevBoolean',               true,                                  '1-by-1 uint16 array expected (boolean mapping)'
    'DevFloat',                 1.5,                                   '1-by-1 single array expected'
    'DevDouble',                [],                                    '1-by-1 double array expected'
    'DevUShort',                int16(1),                              '1-by-1 uint16 array expected'
    'DevULong',                 int32(1),                              '1-by-1 uint32 array expected'
    'DevString',                '',                                    '1-by-n char array expected'
    'DevString',                ['ab'; 'cd'],                          '1-by-n char array expected'
    'DevString',                65,                                    '1-by-n char array expected'
    'DevVarCharArray',          uint8([65 66]),                        '1-by-n char array expected'
    'DevVarDoubleArray',        [],                                    '1-by-n double array expected'
    'DevVarDoubleArray',        zeros(2, 3),                           '1-by-n double array expected'
    'DevVarLongArray',          [1 2 3],                               '1-by-n int32 array expected'
    'DevVarLongArray',          int32([]),                             '1-by-n int32 array expected'
    'DevVarShortArray',         int32([1 2]),                          '1-by-n int16 array expected'
    'DevVarFloatArray',         [1 2],                                 '1-by-n single array expected'
    'DevVarUShortArray',        int16(1),                              '1-by-n uint16 array expected'
    'DevVarULongArray',         int32([1; 2]),                         '1-by-n uint32 array expected'
    'DevVarStringArray',        {'a'; 'b'},                            '1-by-n cell array expected'
    'DevVarStringArray',        'ab',                                  '1-by-n cell array expected'
    'DevVarLongStringArray',    s2,                                    '1-by-1 struct array expected'
    'DevVarDoubleStringArray',  d2,                                    '1x1 struct array expected'
    'DevVarLongStringArray',    struct('svalue', {{'a'}}),             'struct should contain a field named ''lvalue'''
    'DevVarLongStringArray',    struct('lvalue', [1 2], 'svalue', {{}}), '1-by-n int32 array expected for field ''lvalue'''
    'DevVarLongStringArray',    struct('lvalue', int32(1)),            'struct should contain a field named ''svalue'''
    'DevVarDoubleStringArray',  struct('svalue', {{'a'}}),             'struct should contain a field named ''dvalue'''
    'DevVarDoubleStringArray',  struct('dvalue', int32(1), 'svalue', {{'a'}}), '1-by-n double array expected for field ''dvalue'''
    'DevVarDoubleStringArray',  struct('dvalue', 1, 'svalue', 'a'),    '1-by-n cell array expected for field ''svalue'''
    % a sparse array holds only its nonzero entries: it is refused, not read as if it were full
    'DevDouble',                sparse(2),                             '1-by-1 double array expected (full, not sparse)'
    'DevVarDoubleArray',        sparse([1 0 0 0 2]),                   '1-by-n double array expected (full, not sparse)'
    'DevVarDoubleArray',        sparse(1, 4e6),                        '1-by-n double array expected (full, not sparse)'
    'DevVarDoubleStringArray',  struct('dvalue', sparse(1, 4e6), 'svalue', {{'a'}}), '1-by-n double array expected (full, not sparse) for field ''dvalue'''
  };
  for k = 1:rows(refusals)
    [cmd, argin, desc] = refusals{k, :};
    r = velmora(int16(4), dev, cmd, argin);
    check_failed(sprintf('%s refuses %s %s', cmd, class(argin), mat2str(size(argin))), r, ...
                 {'invalid argin specified'}, {desc});
  end
  r = velmora(int16(4), dev, 'DevVarStringArray', {'a', 3});
  check_failed('a cell that is not text is refused', r, {'internal error'}, ...
               {'unexpected cell content (string expected)'});
  r = velmora(int16(4), dev, 'DevVarDoubleStringArray', struct('dvalue', 1, 'svalue', {{'a', 2}}));
  check_failed('svalue with a cell that is not text is refused', r, {'internal error'}, ...
               {'unexpected cell content (string expected)'});

  % 64-bit types have no MATLAB mapping: refused before anything is sent.
  for cmd = {'DevLong64', 'DevULong64', 'DevVarLong64Array', 'DevVarULong64Array'}
    r = velmora(int16(4), dev, cmd{1}, int32(1));
    check_failed([cmd{1} ' is an unknown type'], r, {'unknown TANGO data type'}, ...
                 {'unexpected TANGO data type for argin'});
  end

  % Refusals of the call itself.
  r = velmora(int16(4), dev, 'DevLong');
  check_failed('missing argin', r, {'internal error', ['failed to execute DevLong on ' dev]}, ...
               {'invalid argument position specified', 'argin is missing'});
  r = velmora(int16(4), dev, 'NoSuchCommand', int32(1));
  check_failed('unknown command', r, {'command not found'}, {['NoSuchCommand is not a valid ' dev ' command']});
  r = velmora(int16(4), dev, 'devlong', int32(1));
  check_failed('command name in other letter case', r, {'command not found'}, ...
               {['devlong is not a valid ' dev ' command']});
  bad = strrep(dev, 'sys/tg_test/1', 'sys/tg_test/none');
  r = velmora(int16(4), bad, 'DevLong', int32(1));
  check_failed('device that cannot be opened', r, {'*', ['failed to execute DevLong on ' bad]}, ...
               {'could not obtain a valid device reference'});

  % Tag 18: one element per command, in the device's order, described as PyTango sees it.
  list = velmora(int16(18), dev);
  check_ok('command list query succeeds');
  fields = {'cmd_name', 'cmd_tag', 'in_type', 'in_type_desc', 'out_type', 'out_type_desc', ...
            'disp_level', 'disp_level_str'};
  check_equal('command description fields in order', fieldnames(list)', fields);
  check_equal('one element per command', size(list), [1 numel(p.names)]);
  check_equal('command names as PyTango lists them', {list.cmd_name}, p.names);
  shapes = {'-', '1-by-1 uint16', '1-by-1 int16', '1-by-1 int32', '1-by-1 single', '1-by-1 double', ...
            '1-by-1 uint16', '1-by-1 uint32', '1-by-n char', '1-by-n char', '1-by-n int16', ...
            '1-by-n int32', '1-by-n single', '1-by-n double', '1-by-n uint16', '1-by-n uint32', ...
            '1-by-n cell{1-by-n char}', ...
            'struct[lvalue: 1-by-n int32,  svalue: 1-by-n cell{1-by-n char}]', ...
            'struct[dvalue: 1-by-n double,  svalue: 1-by-n cell{1-by-n char}]', ...
            '1-by-n char', 'not supported'};
  % Results as they come back: bytes are a uint8 row.
  results = shapes;
  results{10} = '1-by-n uint8';
  levels = {'Operator', 'Expert'};
  if numel(list) == numel(p.names)
    for k = 1:numel(list)
      c = list(k);
      want = struct('cmd_name', p.names{k}, 'cmd_tag', p.tags(k), ...
                    'in_type', shape_text(p.in_types(k), shapes), 'in_type_desc', p.in_descs{k}, ...
                    'out_type', shape_text(p.out_types(k), results), 'out_type_desc', p.out_descs{k}, ...
                    'disp_level', p.levels(k), 'disp_level_str', levels{p.levels(k) + 1});
      check_equal(['description of ' c.cmd_name], c, want);
    end
  end
  byname = @(name) list(strcmp({list.cmd_name}, name));
  check_equal('DevVoid shows "-" both ways', {byname('DevVoid').in_type, byname('DevVoid').out_type}, {'-', '-'});
  check_equal('DevLong64 shows "not supported" both ways', ...
              {byname('DevLong64').in_type, byname('DevLong64').out_type}, {'not supported', 'not supported'});
  check_equal('DevVarCharArray takes a char row and gives a uint8 row', ...
              {byname('DevVarCharArray').in_type, byname('DevVarCharArray').out_type}, ...
              {'1-by-n char', '1-by-n uint8'});
  check_equal('an Expert command', byname('DumpExecutionState').disp_level_str, 'Expert');

  % Tag 19: the same description for one command; an unknown name is the device's to refuse.
  one = velmora(int16(19), dev, 'DevVarLongStringArray');
  check_ok('command query succeeds');
  check_equal('command query equals its list element', one, byname('DevVarLongStringArray'));
  check_equal('command query fields in order', fieldnames(one)', fields);
  r = velmora(int16(19), dev, 'NoSuchCommand');
  check_failed('command query of an unknown command', r, {'*', 'command_query failed'}, ...
               {['failed to execute command_query on device ' dev]});
  s = stack();
  check_equal('the device said why', s(1).reason, 'API_CommandNotFound');

  % State results by name; a code past the enumeration, which the ORB itself refuses to unpack,
  % reads as UNKNOWN like any code above 13.
  fix = getenv('VELMORA_FIX_NODB');
  for c = {{int32(6), 'MOVING'}, {int32(13), 'UNKNOWN'}, {int32(20), 'UNKNOWN'}}
    check_equal(sprintf('StateCode(%d)', c{1}{1}), velmora(int16(4), fix, 'StateCode', c{1}{1}), c{1}{2});
  end
end

function t = shape_text(code, shapes)
  % The shape text of a type code; codes past the table (64-bit types) have none.
  if code < numel(shapes), t = shapes{code + 1}; else, t = 'not supported'; end
end
