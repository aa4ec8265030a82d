<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sets one value of the acquisition channel named by the request parameter
  "channelId" (the last channel of that id in the first acquisition), under
  the names of the "Get" rule: "name", "deviceName", "imageType", "depth",
  "bitCount", "colorSpace" (the grey spaces stored as "GlayScale"),
  "compression" and "order" (the attribute). The values go where the
  generator writes them, inserted when missing; a channel that carries an
  image definition keeps depth, bit count, colour space and image type there.
  "format" and "parent" change nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonphase="http://www.vordal.org/zem/model/commonphase"
    exclude-result-prefixes="external commonimage commonphase">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:variable name="name" select="string(external:GetAdditionalInformation_writer('propertyName', '0', '0'))"/>
  <xsl:variable name="count" select="number(string(external:GetAdditionalInformation_writer('valueSize', '0', '0')))"/>
  <xsl:variable name="value" select="string(external:GetAdditionalInformation_writer('propertyValue', '0', '0'))"/>

  <!-- The value as the channel setter stores it: the grey colour spaces are
       spelt "GlayScale". -->
  <xsl:variable name="text">
    <xsl:choose>
      <xsl:when test="$name = 'colorSpace' and ($value = 'GRAYSCALE' or $value = 'GrayScale')">GlayScale</xsl:when>
      <xsl:otherwise><xsl:value-of select="$value"/></xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <xsl:variable name="channelId" select="string(external:GetAdditionalInformation_writer('channelId', '0', '0'))"/>

  <!-- Leaves of an acquisition channel, and of an image definition when the
       channel has one. -->
  <xsl:variable name="direct"
      select="substring-before(substring-after('|name=name|compression=compression|deviceName=deviceName|imageType=imageType|depth=depth|bitCount=bitCount|colorSpace=colorType|', concat('|', $name, '=')), '|')"/>
  <xsl:variable name="defined"
      select="substring-before(substring-after('|depth=depth|bitCount=bitCounts|colorSpace=colorType|imageType=imageType|', concat('|', $name, '=')), '|')"/>
  <xsl:variable name="edit" select="$count &gt;= 1 and ($direct != '' or $name = 'order')"/>
  <xsl:variable name="channel"
      select="((//commonimage:acquisition)[1]/commonimage:phase/commonphase:group/commonphase:channel[@id = $channelId])[last()][$edit]"/>

  <xsl:template match="commonphase:channel">
    <xsl:choose>
      <xsl:when test="count(. | $channel) = count($channel) and $name = 'order'">
        <xsl:call-template name="set-attribute">
          <xsl:with-param name="attribute" select="'order'"/>
          <xsl:with-param name="text" select="$value"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="count(. | $channel) = count($channel) and $defined != '' and commonphase:imageDefinition">
        <xsl:variable name="new">
          <xsl:element name="commonphase:{$defined}"><xsl:value-of select="$text"/></xsl:element>
        </xsl:variable>
        <xsl:call-template name="set-nested">
          <xsl:with-param name="container" select="'imageDefinition'"/>
          <xsl:with-param name="order" select="''"/>
          <xsl:with-param name="leaf" select="$defined"/>
          <xsl:with-param name="leafOrder" select="'|depth|bitCounts|colorType|imageType|'"/>
          <xsl:with-param name="new" select="$new"/>
          <xsl:with-param name="whole" select="/.."/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="count(. | $channel) = count($channel)">
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="$direct"/>
          <xsl:with-param name="order"
              select="'|productData|name|elementChannel|length|pixelUnit|compression|offset|deviceName|imageType|depth|bitCount|colorType|lambdaSeriesParam|'"/>
          <xsl:with-param name="new">
            <xsl:element name="commonphase:{$direct}"><xsl:value-of select="$text"/></xsl:element>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="copy"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Every node the edit does not touch is copied as it stands. -->
  <xsl:template match="@*|node()" name="copy">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with each node of $existing replaced by $new;
       without one, $new goes before the first child that the generator
       writes after it (local names in $later, as "|a|b|"), else last. -->
  <xsl:template name="set-child">
    <xsl:param name="existing"/>
    <xsl:param name="later"/>
    <xsl:param name="new"/>
    <xsl:variable name="next" select="*[contains($later, concat('|', local-name(), '|'))][1]"/>
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:for-each select="node()">
        <xsl:choose>
          <xsl:when test="count(. | $existing) = count($existing)">
            <xsl:copy-of select="$new"/>
          </xsl:when>
          <xsl:otherwise>
            <xsl:if test="not($existing) and count(. | $next) = count($next)">
              <xsl:copy-of select="$new"/>
            </xsl:if>
            <xsl:apply-templates select="."/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not($existing) and not($next)">
        <xsl:copy-of select="$new"/>
      </xsl:if>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with its children named $leaf (local name)
       replaced by $new; without one, $new goes where the generator writes
       it: before the first child that $order ("|a|b|", the builder's order
       of the children) names after $leaf, else last. -->
  <xsl:template name="set-leaf">
    <xsl:param name="leaf"/>
    <xsl:param name="order"/>
    <xsl:param name="new"/>
    <xsl:call-template name="set-child">
      <xsl:with-param name="existing" select="*[local-name() = $leaf]"/>
      <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $leaf, '|')))"/>
      <xsl:with-param name="new" select="$new"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The context element with the child $leaf of its last child $container
       set to $new (see set-leaf; $order and $leafOrder are the builder's
       orders of the two levels); without a container, $whole (the container
       holding only $new) goes where the generator writes the container. -->
  <xsl:template name="set-nested">
    <xsl:param name="container"/>
    <xsl:param name="order"/>
    <xsl:param name="leaf"/>
    <xsl:param name="leafOrder"/>
    <xsl:param name="new"/>
    <xsl:param name="whole"/>
    <xsl:variable name="existing" select="*[local-name() = $container][last()]"/>
    <xsl:call-template name="set-child">
      <xsl:with-param name="existing" select="$existing"/>
      <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $container, '|')))"/>
      <xsl:with-param name="new">
        <xsl:for-each select="$existing">
          <xsl:call-template name="set-leaf">
            <xsl:with-param name="leaf" select="$leaf"/>
            <xsl:with-param name="order" select="$leafOrder"/>
            <xsl:with-param name="new" select="$new"/>
          </xsl:call-template>
        </xsl:for-each>
        <xsl:if test="not($existing)">
          <xsl:copy-of select="$whole"/>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- The context element with its attribute $attribute set to $text, in
       its place or after the others. -->
  <xsl:template name="set-attribute">
    <xsl:param name="attribute"/>
    <xsl:param name="text"/>
    <xsl:copy>
      <xsl:for-each select="@*">
        <xsl:choose>
          <xsl:when test="name() = $attribute">
            <xsl:attribute name="{$attribute}"><xsl:value-of select="$text"/></xsl:attribute>
          </xsl:when>
          <xsl:otherwise>
            <xsl:copy/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not(@*[name() = $attribute])">
        <xsl:attribute name="{$attribute}"><xsl:value-of select="$text"/></xsl:attribute>
      </xsl:if>
      <xsl:apply-templates select="node()"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
