function test_tangotest()
  % Every TangoTest attribute and command through the named functions, against PyTango on the same
  % device: each attribute PyTango reads is read by velmora_read in the MATLAB class of its type and
  % with PyTango's shape and (where TangoTest keeps it still) value; each attribute PyTango can write
  % (but long_image, whose write kills TangoTest) is written by velmora_write from doubles and reads
  % back in PyTango as written; each command runs with PyTango's result. Names are given in another
  % letter case than the device's.
  here = fileparts(mfilename('fullpath'));
  addpath(fullfile(here, '..', '..', 'mfiles'));
  tt = getenv('VELMORA_TT_NODB');

  % The MATLAB class of each Tango type code (PyTango's numbering), for one value and for several.
  classes = containers.Map('KeyType', 'double', 'ValueType', 'any');
  for row = {1, 'logical'; 2, 'int16'; 3, 'int32'; 4, 'single'; 5, 'double'; 6, 'uint16'; 7, 'uint32'; ...
             22, 'uint8'; 23, 'int64'; 24, 'uint64'}'
    classes(row{1}) = {row{2}, row{2}};
  end
  classes(8) = {'char', 'cell'};    % DevString
  classes(19) = {'char', 'cell'};   % DevState, by name

  % ---- writes: a value of each type and format, given as doubles (logicals, texts) --------------
  % by type: scalar, spectrum, image (2-by-3, so that rows and columns cannot be mistaken)
  written = {
    1,  true,      [1 0 1],                    logical([1 0 1; 0 1 1])
    2,  -7,        [1 -2 3],                   [1 2 3; 4 5 6]
    3,  -70000,    [70000; -1; 2],             []   % a column for a spectrum; long_image is not written
    4,  1.5,       [0.5 -1.25 2],              [1.5 2 3; 4 5 6.5]
    5,  2.25,      [0.1 0.2 0.3],              [1.5 2.5 3.5; 4.5 5.5 6.5]
    6,  65535,     [0 1 65535],                [1 2 3; 4 5 6]
    7,  4294967295, [0 4294967295],            [1 2 3; 4 5 6]
    8,  'text',    {'a', 'bc', 'def'},         {'a', 'b', 'c'; 'd', 'e', 'f'}
    22, 200,       [0 1 255],                  [1 2 3; 4 5 6]
    23, -2^40,     [-2^40 1],                  [1 2 3; 4 5 6]
    24, 2^52,      [0 2^52],                   [1 2 3; 4 5 6]
  };
  p = peer_values(tt, {
    'attrs = [a for a in d.attribute_list_query_ex() if a.writable in (tango.AttrWriteType.WRITE, tango.AttrWriteType.READ_WRITE)]'
    'out("names", [a.name for a in attrs])'
    'out("types", [int(a.data_type) for a in attrs])'
    'out("formats", [int(a.data_format) for a in attrs])'
  });
  wrote = {};
  for k = 1:numel(p.names)
    name = p.names{k};
    if strcmp(name, 'long_image'), continue; end
    value = written{cell2mat(written(:, 1)) == p.types(k), p.formats(k) + 2};
    velmora_write(tt, other_case(name), value);
    wrote(end + 1, :) = {name, p.types(k), value};
  end

  % ---- reads: PyTango's, then ours ----------------------------------------------------------------
  p = peer_values(tt, {
    'W = tango.AttrWriteType'
    'read = []'
    'def flat(r, x):'
    '    # texts of an image in row order; numbers stay a matrix'
    '    if r.data_format == tango.AttrDataFormat.IMAGE and r.type == tango.CmdArgType.DevString:'
    '        return [e for row in x for e in row]'
    '    return x'
    'for a in d.attribute_list_query_ex():'
    '    n = a.name'
    '    try:'
    '        r = d.read_attribute(n)'
    '    except tango.DevFailed as e:'
    '        out("failed_" + n, e.args[0].reason)'
    '        continue'
    '    read.append(n)'
    '    out("type_" + n, int(a.data_type))'
    '    out("format_" + n, int(a.data_format))'
    '    out("dims_" + n, [r.dim_y, r.dim_x])'
    '    # what TangoTest keeps still: what was written (spectra and images echo it), its state and status'
    '    if a.writable == W.WRITE or (a.writable == W.READ_WRITE and a.data_format != tango.AttrDataFormat.SCALAR):'
    '        out("value_" + n, flat(r, r.value))'
    '    if a.writable != W.READ and r.w_dim_x * max(r.w_dim_y, 1) <= 16:'
    '        out("set_" + n, flat(r, r.w_value))'
    '    if n == "State": out("value_" + n, str(r.value))'
    '    if n == "Status": out("value_" + n, r.value)'
    '    if n == "string_spectrum_ro": out("value_" + n, [s.split("::")[0] for s in r.value])'
    '    if n == "string_image_ro": out("value_" + n, [r.value[i][j].split("::")[0] for i in range(3) for j in range(4)])'
    'out("read", read)'
  });
  reads = numel(p.read);
  for k = 1:numel(p.read)
    name = p.read{k};
    type = p.(['type_' name]);
    format = p.(['format_' name]);
    dims = p.(['dims_' name]);
    [v, q, ~, w] = velmora_read(tt, other_case(name));
    cls = classes(type);
    shape = {[1 1], [1 dims(2)], dims};
    shape = shape{format + 1};
    if format == 0 && type == 8 || type == 19 && format == 0
      check(sprintf('%s: read as a char row', name), ischar(v) && (isrow(v) || isempty(v)));
    else
      check_equal(sprintf('%s: read in its class', name), class(v), cls{1 + (format > 0)});
      check_equal(sprintf('%s: read in PyTango''s shape', name), size(v), shape);
    end
    check_equal(sprintf('%s: a quality', name), q, 'VALID');
    if isfield(p, ['value_' name])
      want = p.(['value_' name]);
      if strcmp(name, 'string_spectrum_ro')
        got = regexprep(v, '::.*', '');
      elseif strcmp(name, 'string_image_ro')
        got = comparable(regexprep(v(1:3, 1:4), '::.*', ''));
      else
        got = comparable(v);
      end
      check_equal(sprintf('%s: PyTango''s value', name), got, want);
    end
    if isfield(p, ['set_' name])
      check_equal(sprintf('%s: PyTango''s set value', name), comparable(w), p.(['set_' name]));
    end
  end
  % What PyTango cannot read, velmora_read cannot either, and says why in the same words.
  for name = {'no_value', 'throw_exception'}
    [id, message] = caught(@() velmora_read(tt, name{1}));
    check(sprintf('%s fails in both (%s)', name{1}, message), isfield(p, ['failed_' name{1}]) && ...
          strcmp(id, ['velmora:' regexprep(p.(['failed_' name{1}]), '[^A-Za-z0-9_]+', '_')]));
  end

  % Every value written is the set value read back, in the attribute's class.
  for k = 1:rows(wrote)
    [name, type, value] = wrote{k, :};
    [~, ~, ~, w] = velmora_read(tt, name);
    cls = classes(type);
    if ischar(value) || iscell(value)
      want = value;
    else
      want = cast(value, cls{1});
      if isvector(value), want = reshape(want, 1, []); end
    end
    check_equal(sprintf('%s: written and read back', name), w, want);
    if isfield(p, ['set_' name])
      check_equal(sprintf('%s: written, as PyTango reads it', name), p.(['set_' name]), comparable(want));
    else
      check(sprintf('%s: PyTango read its set value', name), false);
    end
  end

  % Several attributes in one call: the same classes and shapes as one by one.
  r = velmora_read(tt, cellfun(@other_case, p.read, 'UniformOutput', false));
  same = arrayfun(@(item) isempty(item.error), r);
  classes_one = cellfun(@(n) class(velmora_read(tt, n)), p.read, 'UniformOutput', false);
  check('every attribute PyTango reads, in one call', all(same) && numel(r) == numel(p.read));
  check_equal('in the classes of the reads one by one', arrayfun(@(i) class(i.value), r, 'UniformOutput', false), classes_one);

  % ---- commands -----------------------------------------------------------------------------------
  commands = {
    % command                   argument (ours)                            argument (PyTango's)
    'DevBoolean',               true,                                      'True'
    'DevShort',                 -7,                                        '-7'
    'DevLong',                  -70000,                                    '-70000'
    'DevFloat',                 1.5,                                       '1.5'
    'DevDouble',                2.25,                                      '2.25'
    'DevUShort',                65535,                                     '65535'
    'DevULong',                 4294967295,                                '4294967295'
    'DevLong64',                -2^40,                                     '-2**40'
    'DevULong64',               2^52,                                      '2**52'
    'DevString',                'text',                                    '"text"'
    'DevVarCharArray',          [1 2 255],                                 '[1, 2, 255]'
    'DevVarShortArray',         [1 -2 3],                                  '[1, -2, 3]'
    'DevVarLongArray',          [70000; -1],                               '[70000, -1]'
    'DevVarFloatArray',         [0.5 -1.25],                               '[0.5, -1.25]'
    'DevVarDoubleArray',        [0.1 0.2 0.3],                             '[0.1, 0.2, 0.3]'
    'DevVarUShortArray',        [0 65535],                                 '[0, 65535]'
    'DevVarULongArray',         [0 4294967295],                            '[0, 4294967295]'
    'DevVarLong64Array',        [-2^40 1],                                 '[-2**40, 1]'
    'DevVarULong64Array',       [0 2^52],                                  '[0, 2**52]'
    'DevVarStringArray',        {'a', 'bc'},                               '["a", "bc"]'
    'DevVarLongStringArray',    struct('lvalue', [1 2], 'svalue', {{'a', 'b'}}), '[[1, 2], ["a", "b"]]'
    'DevVarDoubleStringArray',  struct('dvalue', 0.5, 'svalue', {{'x'}}),  '[[0.5], ["x"]]'
    'DevVoid',                  [],                                        ''
    'DumpExecutionState',       [],                                        ''
    'State',                    [],                                        ''
    'Status',                   [],                                        ''
  };
  lines = {'listed = [c.cmd_name for c in d.command_list_query()]', 'out("listed", listed)', ...
           'def shown(x):', ...
           '    if type(x).__name__ == "DevState": return str(x)', ...
           '    if isinstance(x, (list, tuple)) and len(x) == 2 and not isinstance(x[0], str): return [list(x[0]), list(x[1])]', ...
           '    return x'};
  for k = 1:rows(commands)
    [cmd, ~, arg] = commands{k, :};
    if isempty(arg), call = sprintf('d.command_inout("%s")', cmd); else, call = sprintf('d.command_inout("%s", %s)', cmd, arg); end
    lines{end + 1} = sprintf('out("%s", shown(%s))', cmd, call);
  end
  p = peer_values(tt, lines);
  skipped = {'CrashFromDevelopperThread', 'CrashFromOmniThread', 'Init', 'SwitchStates'};
  check_equal('every TangoTest command but those that stop or change it is run', ...
              sort(commands(:, 1)'), sort(setdiff(p.listed, skipped)));
  info = velmora_commands(tt);
  for k = 1:rows(commands)
    [cmd, arg] = commands{k, 1:2};
    try
      if isempty(arg) && ~iscell(arg)
        got = velmora_command(tt, lower(cmd));
      else
        got = velmora_command(tt, lower(cmd), arg);
      end
    catch err
      check(sprintf('%s runs (%s)', cmd, err.message), false);
      continue;
    end
    shape = info(strcmp({info.cmd_name}, cmd)).out_type;
    want_class = regexp(shape, '(\w+)\]?$', 'tokens', 'once');
    if isstruct(got)
      f = fieldnames(got);
      check_equal(sprintf('%s: PyTango''s result', cmd), {double(got.(f{1})), got.svalue}, p.(cmd));
      check_equal(sprintf('%s: in the class its type says', cmd), class(got.(f{1})), regexp(shape, '\w+(?=,)', 'match', 'once'));
    else
      check_equal(sprintf('%s: PyTango''s result', cmd), comparable(got), p.(cmd));
      if strcmp(shape, '-')
        check_equal(sprintf('%s: nothing', cmd), got, []);
      elseif iscell(got)
        check(sprintf('%s: texts', cmd), iscellstr(got));
      else
        check_equal(sprintf('%s: in the class its type says', cmd), class(got), want_class{1});
      end
    end
  end
  fprintf('  cross-checked with PyTango: %d attributes read, %d attributes written, %d commands run\n', ...
          reads, rows(wrote), rows(commands));
end

function name = other_case(name)
  % NAME in another letter case than TangoTest's: Double_Scalar, Devshort, STATE.
  name = lower(name);
  first = [true, name(1:end - 1) == '_'];
  name(first) = upper(name(first));
  if numel(name) <= 6, name = upper(name); end
end

function x = comparable(v)
  % V as peer_values gives PyTango's values: numbers as doubles (logicals stay logical), the texts of
  % an image as a row of texts in row order, nothing as [].
  if iscell(v) && ~isvector(v)
    x = reshape(v', 1, []);
  elseif isnumeric(v)
    x = double(v);
  else
    x = v;
  end
  if isempty(x) && ~ischar(x), x = []; end
end
